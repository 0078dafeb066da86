#include "programs/BriskoVelmar/BriskoVelmarApp.h"

#include "framework/core/PathUtils.h"

BriskoVelmarApp::BriskoVelmarApp()
{
    product.productName = "BriskoVelmar";
    product.windowTitle = "Brisko Velmar Premor 1.0";
    product.registryKey = "Quorin\\BriskoVelmar";
    // 3D follows the start-up hardware test while no choice is stored.
    screen.prefer3D = true;
    // A second start hands over to the running game and ends.
    instance.singleInstanceOnly = true;

    screen.width = 800;
    screen.height = 600;
    screen.colourDepth = 32;

    // The program does not sit beside its data here: it runs in the folder it
    // was started in (the README's command starts it in data/), unless
    // "-changedir" names another.
    product.changeDirectory = Kova::GetCurrentFolder();
}
