#pragma once
// The application's screens as plain widgets that note what the application
// asks of them, for tests of the screen switching without the real screens.

#include "game/app/GameScreens.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

struct ScreenCalls {
    std::vector<std::string> calls;
};

class PlainMainMenu : public MainMenuView {
public:
    explicit PlainMainMenu(ScreenCalls* log) : mLog(log) {}
    void StartCurrentMode() override { Note("StartCurrentMode"); }
    void RefreshForProfile() override { Note("RefreshForProfile"); }
    void NewLevelsAcknowledged() override { Note("NewLevelsAcknowledged"); }

private:
    void Note(const std::string& call)
    {
        if (mLog != nullptr)
            mLog->calls.push_back(call);
    }
    ScreenCalls* mLog;
};

class PlainLevelScreen : public LevelScreenView {
public:
    int page = -1;
    int refreshes = 0;
    void SetPage(int newPage) override { page = newPage; }
    void RefreshPage() override { ++refreshes; }
};

class PlainStoryScreen : public StoryScreenView {
public:
    float transition = 1.0f;
    bool boardBehind = false;
    void CaptureForHandOver() override { boardBehind = true; }
    float GetTransition() const override { return transition; }
};

class PlainProgressScreen : public ProgressScreenView {
public:
    int state = 0;
    int GetState() const override { return state; }
};

class PlainLoadingScreen : public LoadingScreenView {
public:
    double progress = 1.0;
    int startCountdown = 0;
    double GetShownProgress() const override { return progress; }
    void SetStartCountdown(int updates) override { startCountdown = updates; }
};

class PlainScreens : public GameScreens {
public:
    ScreenCalls* log = nullptr;
    float storyTransition = 1.0f;
    // Set by the tests of the real story screen: the story they make instead of the plain one.
    std::function<std::unique_ptr<StoryScreenView>(OrbwrightApp&)> makeStoryScreen;

    std::unique_ptr<LoadingScreenView> CreateLoadingScreen(OrbwrightApp&) override
    {
        return std::make_unique<PlainLoadingScreen>();
    }
    std::unique_ptr<MainMenuView> CreateMainMenu(OrbwrightApp&) override
    {
        return std::make_unique<PlainMainMenu>(log);
    }
    std::unique_ptr<LevelScreenView> CreateLevelScreen(OrbwrightApp&) override
    {
        return std::make_unique<PlainLevelScreen>();
    }
    std::unique_ptr<Widget> CreateTrophyScreen(OrbwrightApp&) override { return std::make_unique<Widget>(); }
    std::unique_ptr<StoryScreenView> CreateStoryScreen(OrbwrightApp& app) override
    {
        if (makeStoryScreen)
            return makeStoryScreen(app);
        auto story = std::make_unique<PlainStoryScreen>();
        story->transition = storyTransition;
        return story;
    }
    std::unique_ptr<Widget> CreateIntroScreen(OrbwrightApp&) override { return std::make_unique<Widget>(); }
    std::unique_ptr<ProgressScreenView> CreateProgressScreen(OrbwrightApp&, int) override
    {
        return std::make_unique<PlainProgressScreen>();
    }
    std::unique_ptr<Widget> CreateAdventureScreen(OrbwrightApp&) override { return std::make_unique<Widget>(); }
    std::unique_ptr<Widget> CreateCreditsScreen(OrbwrightApp&, int, int) override
    {
        auto credits = std::make_unique<Widget>();
        credits->Resize(0, 0, 800, 600);
        return credits;
    }
    std::unique_ptr<Widget> CreateHelpScreen(OrbwrightApp&, int) override { return std::make_unique<Widget>(); }
};

} // namespace Kova::Test
