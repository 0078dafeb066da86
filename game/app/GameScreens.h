#pragma once
// The screens the application shows, made by the layer above it: the
// application decides when a screen comes and goes, the screens' own layer
// decides what each one is. The few screens the application talks to answer
// through the views below.

#include "framework/widgets/Widget.h"

#include <memory>

namespace Kova {

class OrbwrightApp;

class MainMenuView : public Widget {
public:
    // Starts the mode the menu has chosen, afresh.
    virtual void StartCurrentMode() = 0;
    virtual void RefreshForProfile() = 0;
    virtual void NewLevelsAcknowledged() = 0;
};

class LevelScreenView : public Widget {
public:
    virtual void SetPage(int page) = 0;
    virtual void RefreshPage() = 0;
};

class StoryScreenView : public Widget {
public:
    // The board is starting behind the story, which stays on top while it
    // goes: the story keeps its last picture to melt away over the board.
    virtual void CaptureForHandOver() = 0;
    // How long that hand-over lasts, in seconds.
    virtual float GetTransition() const = 0;
};

class ProgressScreenView : public Widget {
public:
    virtual int GetState() const = 0;
};

class LoadingScreenView : public Widget {
public:
    // The progress the screen shows, 0 to 1.
    virtual double GetShownProgress() const = 0;
    // Once the first profile is made: this many updates later the game starts.
    virtual void SetStartCountdown(int updates) = 0;
};

class GameScreens {
public:
    GameScreens() = default;
    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;
    virtual ~GameScreens() = default;

    virtual std::unique_ptr<LoadingScreenView> CreateLoadingScreen(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<MainMenuView> CreateMainMenu(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<LevelScreenView> CreateLevelScreen(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<Widget> CreateTrophyScreen(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<StoryScreenView> CreateStoryScreen(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<Widget> CreateIntroScreen(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<ProgressScreenView> CreateProgressScreen(OrbwrightApp& app, int mode) = 0;
    virtual std::unique_ptr<Widget> CreateAdventureScreen(OrbwrightApp& app) = 0;
    // The credits screen sizes itself.
    virtual std::unique_ptr<Widget> CreateCreditsScreen(OrbwrightApp& app, int flag, int unlockedFeatures) = 0;
    virtual std::unique_ptr<Widget> CreateHelpScreen(OrbwrightApp& app, int page) = 0;
};

} // namespace Kova
