#include "programs/BriskoVelmar/BriskoVelmarApp.h"

#include "framework/core/PathUtils.h"

BriskoVelmarApp::BriskoVelmarApp()
{
    makerName = "Quorin";
    makerFullName = "Quorin Games";
    demoBaseName = "quorin";
    demoFileName = demoBaseName + ".dmo";

    productName = "BriskoVelmar";
    windowTitle = "Brisko Velmar Premor 1.0";
    registryKey = "Quorin\\BriskoVelmar";
    // 3D follows the start-up hardware test while no choice is stored.
    prefer3D = true;
    // A second start hands over to the running game and ends.
    singleInstanceOnly = true;

    width = 800;
    height = 600;
    colourDepth = 32;

    // The program does not sit beside its data here: it runs in the folder it
    // was started in (the README's command starts it in data/), unless
    // "-changedir" names another.
    changeDirectory = Kova::GetCurrentFolder();
}
