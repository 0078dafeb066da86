#include "game/screens/GameScreenSet.h"

#include "game/app/OrbwrightApp.h"
#include "game/players/GameMode.h"
#include "game/screens/AdventureScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/HelpScreen.h"
#include "game/screens/IntroScreen.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ProgressScreen.h"
#include "game/screens/StoryScreen.h"
#include "game/screens/TrophyScreen.h"

namespace Kova {

std::unique_ptr<LoadingScreenView> GameScreenSet::CreateLoadingScreen(OrbwrightApp& app)
{
    return std::make_unique<LoadingScreen>(app);
}

std::unique_ptr<MainMenuView> GameScreenSet::CreateMainMenu(OrbwrightApp& app)
{
    return std::make_unique<MainMenu>(app);
}

std::unique_ptr<LevelScreenView> GameScreenSet::CreateLevelScreen(OrbwrightApp& app)
{
    return std::make_unique<LevelScreen>(app);
}

std::unique_ptr<Widget> GameScreenSet::CreateTrophyScreen(OrbwrightApp& app)
{
    return std::make_unique<TrophyScreen>(app);
}

std::unique_ptr<StoryScreenView> GameScreenSet::CreateStoryScreen(OrbwrightApp& app)
{
    return std::make_unique<StoryScreen>(app);
}

std::unique_ptr<Widget> GameScreenSet::CreateIntroScreen(OrbwrightApp& app)
{
    return std::make_unique<IntroScreen>(app);
}

std::unique_ptr<ProgressScreenView> GameScreenSet::CreateProgressScreen(OrbwrightApp& app, int mode)
{
    return std::make_unique<ProgressScreen>(app, mode);
}

std::unique_ptr<Widget> GameScreenSet::CreateAdventureScreen(OrbwrightApp& app)
{
    return std::make_unique<AdventureScreen>(app);
}

std::unique_ptr<Widget> GameScreenSet::CreateCreditsScreen(OrbwrightApp& app, int trophy, int unlockedFeatures)
{
    return std::make_unique<CreditsScreen>(app, trophy, unlockedFeatures);
}

std::unique_ptr<Widget> GameScreenSet::CreateHelpScreen(OrbwrightApp& app, int page)
{
    // Opened from the in-game menu of a duel, or from anywhere else.
    const bool duel = app.GetBoard() != nullptr && app.GetGameMode() == GameModeDuel;
    auto help = std::make_unique<HelpScreen>(app, duel);
    if (page > 1)
        help->SetPage(page);
    return help;
}

} // namespace Kova
