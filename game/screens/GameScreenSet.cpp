#include "game/screens/GameScreenSet.h"

#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenuShell.h"

namespace Kova {

std::unique_ptr<Widget> GameScreenSet::CreateLoadingScreen(OrbwrightApp& app)
{
    return std::make_unique<LoadingScreen>(app);
}

std::unique_ptr<Widget> GameScreenSet::CreateMainMenu(OrbwrightApp& app)
{
    return std::make_unique<MainMenuShell>(app);
}

} // namespace Kova
