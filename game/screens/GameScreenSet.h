#pragma once
// The screens the game's application shows.

#include "game/app/GameScreens.h"

namespace Kova {

class GameScreenSet : public GameScreens {
public:
    std::unique_ptr<LoadingScreenView> CreateLoadingScreen(OrbwrightApp& app) override;
    std::unique_ptr<MainMenuView> CreateMainMenu(OrbwrightApp& app) override;
    std::unique_ptr<LevelScreenView> CreateLevelScreen(OrbwrightApp& app) override;
    std::unique_ptr<Widget> CreateTrophyScreen(OrbwrightApp& app) override;
    std::unique_ptr<StoryScreenView> CreateStoryScreen(OrbwrightApp& app) override;
    std::unique_ptr<Widget> CreateIntroScreen(OrbwrightApp& app) override;
    std::unique_ptr<ProgressScreenView> CreateProgressScreen(OrbwrightApp& app, int mode) override;
    std::unique_ptr<Widget> CreateAdventureScreen(OrbwrightApp& app) override;
    std::unique_ptr<Widget> CreateCreditsScreen(OrbwrightApp& app, int flag, int unlockedFeatures) override;
    std::unique_ptr<Widget> CreateHelpScreen(OrbwrightApp& app, int page) override;
};

} // namespace Kova
