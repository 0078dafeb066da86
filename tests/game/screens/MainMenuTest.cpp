// The main menu over the game's own content, shown by the application: the
// mode locks by the furthest stage, quick play's right and left clicks, the
// bonus buttons by the download address and the installed packs, a pack
// copied in while the menu is up, the hover tune and its curtains, and the
// host's hover topics.

#include "game/screens/MainMenu.h"

#include "framework/widgets/Dialog.h"
#include "game/app/AppDialogs.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/GameMode.h"
#include "game/screens/InstituteLounge.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

namespace fs = std::filesystem;

// The application with the real main menu (the other screens plain), noting the sounds it plays.
class MenuScreens : public Test::PlainScreens {
public:
    std::unique_ptr<MainMenuView> CreateMainMenu(OrbwrightApp& app) override { return std::make_unique<MainMenu>(app); }
};

using Test::SoundNotingApp;

class MenuApp {
public:
    MenuApp(const std::string& profile, bool levelPacks)
    {
        Test::CopyGameContent(content);
        if (!levelPacks)
            fs::remove_all(fs::path(content) / "levelpacks");
        fs::current_path(content);
        Platform::SetCommandLineForTesting(&mCommandLine);
        Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest&) { return IDOK; });
        SetAppDataFolder(folders.root / "share/Quorin Games/BriskoVelmar/");
        if (!profile.empty()) {
            ProfileMgr profiles;
            profiles.AddProfile(profile)->Save();
            profiles.Save();
        }
        app = std::make_unique<SoundNotingApp>(std::make_unique<MenuScreens>());
        app->Init();
        app->LoadingThreadBody();
        app->loading.loadingComplete = true;
        app->ShowMainMenu();
    }
    ~MenuApp()
    {
        app.reset();
        Platform::SetMessageBoxResponder({});
        Platform::SetCommandLineForTesting(nullptr);
        fs::current_path(mPrevious);
    }

    MainMenu* Menu() const { return dynamic_cast<MainMenu*>(app->GetMainMenu()); }
    // Whole updates of the widgets, the slides and the deletions they queue.
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i) {
            app->widgetManager->UpdateFrame();
            app->GetWidgetMover()->Update();
            app->DeleteQueuedWidgets();
        }
    }
    void Click(int id, bool rightButton = false)
    {
        GlimoraButton* button = Menu()->GetButton(id);
        if (button != nullptr)
            button->mReleasedWithRightButton = rightButton;
        Menu()->ButtonClicked(id);
    }

    AppTest::UserFolders folders;
    const std::string content = folders.root.Folder("content");
    std::unique_ptr<SoundNotingApp> app;

private:
    std::string mCommandLine = "BriskoVelmar";
    fs::path mPrevious = fs::current_path();
};

TEST(MainMenuLocks, ByTheFurthestStageDuelNeedsOneDemoTwoChallengeThree)
{
    MenuApp menu("Tester", true);
    OrbwrightApp& app = *menu.app;
    const int challenges = app.GetTrophyMgr()->CountTrophies(true);
    ASSERT_GT(challenges, 0);
    char challengeText[256];
    std::snprintf(challengeText, sizeof challengeText,
                  "^FFFF00^CHALLENGE MODE LOCKED!^oldclr^\nThis mode presents %d challenges for advanced players.\n\n"
                  "^FFFF00^To Unlock:^oldclr^\nFinish Stage 3 of Adventure Mode!",
                  challenges);
    struct Mode {
        int button;
        int needs;
        std::string lockedText;
    };
    const Mode modes[] = {
        {MainMenu::DuelId, 1,
         "^FFFF00^DUEL MODE LOCKED!^oldclr^\nThis mode lets you compete against a friend or the computer.\n\n"
         "^FFFF00^To Unlock:^oldclr^\nFinish Stage 1 of Adventure Mode!"},
        {MainMenu::DemoId, 2,
         "^FFFF00^DEMO MODE LOCKED!^oldclr^\nThis mode shows how the Masters play.\n\n^FFFF00^To Unlock:^oldclr^\n"
         "Finish Stage 2 of Adventure Mode!"},
        {MainMenu::ChallengeId, 3, challengeText},
    };
    for (int furthest = 0; furthest <= 3; ++furthest) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE("furthest stage " + std::to_string(furthest) + ", button " + std::to_string(mode.button));
            app.ShowMainMenu();
            menu.Updates(2);
            ASSERT_NE(menu.Menu(), nullptr);
            app.GetProfile()->mFurthestStage = furthest;
            EXPECT_EQ(menu.Menu()->IsChallengeLocked(), furthest < 3);
            menu.Click(mode.button);
            Dialog* locked = app.GetDialog(MessageDialogId);
            const bool expectLocked = furthest < mode.needs;
            EXPECT_EQ(locked != nullptr, expectLocked);
            if (expectLocked) {
                ASSERT_NE(locked, nullptr);
                EXPECT_EQ(locked->mDialogHeader, "Locked");
                EXPECT_EQ(locked->mDialogLines, mode.lockedText);
                EXPECT_EQ(locked->mDialogFooter, "Ok");
                EXPECT_EQ(locked->mButtonMode, DialogButtonsFooter);
                EXPECT_TRUE(static_cast<GlimoraDialog*>(locked)->mChainsShown);
                EXPECT_NE(app.GetMainMenu(), nullptr) << "no screen changes";
                EXPECT_EQ(app.GetLevelScreen(), nullptr);
                EXPECT_EQ(app.GetTrophyScreen(), nullptr);
                EXPECT_EQ(app.GetBoard(), nullptr);
                app.CloseDialogById(MessageDialogId);
                continue;
            }
            switch (mode.button) {
            case MainMenu::DuelId:
                EXPECT_NE(app.GetLevelScreen(), nullptr) << "a left click on duel opens the level screen";
                break;
            case MainMenu::DemoId:
                EXPECT_EQ(app.GetGameMode(), GameModeDemonstration);
                EXPECT_NE(app.GetBoard(), nullptr);
                break;
            default:
                EXPECT_NE(app.GetTrophyScreen(), nullptr);
                break;
            }
        }
    }
}

TEST(MainMenuRoutes, RightClickOnQuickPlayStartsAnUnlockedLevelALeftClickOpensTheLevelScreen)
{
    MenuApp menu("Tester", true);
    OrbwrightApp& app = *menu.app;
    app.GetProfile()->mFurthestStage = 1;
    app.GetProfile()->mFurthestLevel = 2;

    menu.Click(MainMenu::QuickPlayId, false);
    EXPECT_EQ(app.GetGameMode(), GameModeQuickPlay);
    EXPECT_NE(app.GetLevelScreen(), nullptr);
    EXPECT_EQ(app.GetBoard(), nullptr);

    app.ShowMainMenu();
    menu.Updates(2);
    menu.Click(MainMenu::QuickPlayId, true);
    ASSERT_NE(app.GetBoard(), nullptr) << "straight to a board";
    EXPECT_EQ(app.GetGameMode(), GameModeQuickPlay);
    EXPECT_EQ(app.GetLevelScreen(), nullptr);
    EXPECT_LE(app.GetAdventureLevelIndex(), 1 * OrbwrightApp::LevelsPerStage + 2) << "an unlocked level";
    EXPECT_NE(app.GetCurrentLevelInfo(), nullptr);
}

TEST(MainMenuRoutes, WithoutAProfileNothingIsLockedAndARightClickOpensTheLevelScreen)
{
    MenuApp menu("", true);
    OrbwrightApp& app = *menu.app;
    app.CloseDialogById(NewUserDialogId);
    ASSERT_NE(menu.Menu(), nullptr);
    EXPECT_FALSE(menu.Menu()->IsChallengeLocked());
    menu.Click(MainMenu::QuickPlayId, true);
    EXPECT_NE(app.GetLevelScreen(), nullptr);
    EXPECT_EQ(app.GetBoard(), nullptr);
}

TEST(MainMenuBonus, OneBonusButtonShowsOnlyWithADownloadAddressAndWhichOneByThePacks)
{
    for (const bool packs : {false, true}) {
        MenuApp menu("Tester", packs);
        OrbwrightApp& app = *menu.app;
        ASSERT_EQ(app.GetStageMgr()->GetLoadedPacks().empty(), !packs);
        for (const bool address : {false, true}) {
            SCOPED_TRACE(std::string(packs ? "a pack" : "no pack") + (address ? ", an address" : ", no address"));
            app.SetStringProperty("LevelDownloadUrl", address ? L"https://levels.example/" : L"");
            menu.Updates(1);
            const GlimoraButton* play = menu.Menu()->GetButton(MainMenu::BonusPlayId);
            const GlimoraButton* site = menu.Menu()->GetButton(MainMenu::BonusSiteId);
            EXPECT_EQ(play->mVisible, address && packs);
            EXPECT_EQ(site->mVisible, address && !packs);
            EXPECT_EQ(play->mX, 495);
            EXPECT_EQ(play->mY, 465);
            EXPECT_EQ(site->mX, 495);
            EXPECT_EQ(site->mY, 465);
        }
        menu.Menu()->ButtonClicked(MainMenu::BonusSiteId);
        Dialog* site = app.GetDialog(LevelSiteDialogId);
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->mDialogHeader, "BONUS LEVELS");
        EXPECT_EQ(site->mYesButton->mLabel, "GO TO SITE");
        EXPECT_EQ(site->mNoButton->mLabel, "CANCEL");
    }
}

TEST(MainMenuPacks, APackCopiedInWhileTheMenuIsUpIsAnnouncedOnceWithinOneHundredUpdates)
{
    MenuApp menu("Tester", false);
    OrbwrightApp& app = *menu.app;
    menu.Updates(5);
    EXPECT_EQ(app.GetDialog(NewLevelsDialogId), nullptr);

    PakWriter pack;
    const std::string stages = "Stage {\n  Name: \"Extra\"\n  Level: extra_one, \"Extra One\", 1000\n}\n";
    ASSERT_TRUE(pack.AddFile("extra.cfg", std::vector<std::uint8_t>(stages.begin(), stages.end())));
    fs::create_directories(fs::path(menu.content) / "levelpacks");
    ASSERT_TRUE(pack.Write((fs::path(menu.content) / "levelpacks/extra.pak").string()));

    int waited = 0;
    while (app.GetDialog(NewLevelsDialogId) == nullptr && waited < 100) {
        menu.Updates(1);
        ++waited;
    }
    Dialog* note = app.GetDialog(NewLevelsDialogId);
    ASSERT_NE(note, nullptr) << "announced within 100 updates";
    EXPECT_EQ(note->mDialogHeader, "New Levels");
    EXPECT_EQ(note->mDialogLines, "New levels installed! Click Quick Play, Duel, or Challenge to play!");
    EXPECT_EQ(note->mDialogFooter, "Ok");
    EXPECT_EQ(app.GetStageMgr()->GetLoadedPacks().size(), 1u);

    app.DialogButtonClicked(NewLevelsDialogId, Dialog::YesButtonId);
    EXPECT_TRUE(menu.Menu()->AreNewLevelsShown());
    menu.Updates(250);
    EXPECT_EQ(app.GetDialog(NewLevelsDialogId), nullptr) << "announced once";
}

TEST(MainMenuTune, TheHoverSequencePlaysItsMelodyThenApplauseAndTheCurtainsOpenTheCredits)
{
    MenuApp menu("Tester", true);
    SoundNotingApp& app = *menu.app;
    MainMenu& mainMenu = *menu.Menu();

    // The melody the hover sound plays along the sequence.
    const std::vector<float> melody = {2, 5, 0, 7, 4, 0, 5, 2, 7, 4, 2, 0, 5, 7, 4};
    std::vector<float> played;
    for (const int id : MainMenu::TuneSequence) {
        const GlimoraButton* button = mainMenu.GetButton(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->mHoverSound, Res::SOUND_MOUSEOVER);
        played.push_back(button->mHoverPitch);
    }
    EXPECT_EQ(played, melody);

    // A wrong mode hot spot or "Replays" starts over; options, stats and quit do not.
    struct Break {
        int id;
        bool restarts;
    };
    for (const Break& step : {Break{MainMenu::OptionsId, false}, Break{MainMenu::StatsId, false},
                              Break{MainMenu::QuitId, false}, Break{MainMenu::BonusPlayId, false},
                              Break{MainMenu::DuelId, true}, Break{MainMenu::ReplaysId, true}}) {
        SCOPED_TRACE(step.id);
        mainMenu.ButtonHoverBegin(MainMenu::QuickPlayId);
        mainMenu.ButtonHoverBegin(MainMenu::ChallengeId);
        ASSERT_EQ(mainMenu.GetTunePosition(), 2);
        mainMenu.ButtonHoverBegin(step.id);
        EXPECT_EQ(mainMenu.GetTunePosition(), step.restarts ? 0 : 2);
        mainMenu.ButtonHoverBegin(MainMenu::AdventureId); // the third note, or a wrong one
        EXPECT_EQ(mainMenu.GetTunePosition(), step.restarts ? 0 : 3);
        mainMenu.ButtonHoverBegin(MainMenu::DuelId);
        ASSERT_EQ(mainMenu.GetTunePosition(), 0);
    }
    EXPECT_FALSE(mainMenu.IsCreditsTransitionRunning());

    for (const int id : MainMenu::TuneSequence)
        mainMenu.ButtonHoverBegin(id);
    EXPECT_EQ(mainMenu.GetTunePosition(), MainMenu::TuneLength);
    EXPECT_TRUE(mainMenu.IsCreditsTransitionRunning());
    EXPECT_EQ(std::count(app.sounds.begin(), app.sounds.end(), Res::SOUND_APPLAUSE_LONG), 1);
    for (const int id : MainMenu::TuneSequence)
        mainMenu.ButtonHoverBegin(id);
    EXPECT_EQ(std::count(app.sounds.begin(), app.sounds.end(), Res::SOUND_APPLAUSE_LONG), 1) << "once per menu";

    // Clicks are ignored while the curtains close.
    mainMenu.ButtonClicked(MainMenu::QuitId);
    EXPECT_EQ(app.GetDialog(QuitDialogId), nullptr);
    int updates = 0;
    while (app.GetCreditsScreen() == nullptr && updates < 400) {
        menu.Updates(1);
        ++updates;
    }
    EXPECT_NE(app.GetCreditsScreen(), nullptr) << "the curtains end in the credits";
    EXPECT_GT(updates, 30) << "the curtains take their time";
}

TEST(MainMenuTopics, NoHoverTopicBeforeTheMouseMovesOrUnderADialog)
{
    MenuApp menu("Tester", true);
    OrbwrightApp& app = *menu.app;
    MainMenu& mainMenu = *menu.Menu();
    InstituteLounge& lounge = mainMenu.GetLounge();
    menu.Updates(30);
    ASSERT_EQ(lounge.GetCurrentTopic(), InstituteLounge::TopicGreeting);

    GlimoraButton* duel = mainMenu.GetButton(MainMenu::DuelId);
    duel->mIsOver = true;
    menu.Updates(60);
    EXPECT_FALSE(mainMenu.IsHoverAllowed());
    EXPECT_EQ(lounge.GetCurrentTopic(), InstituteLounge::TopicGreeting) << "the mouse has not moved";

    mainMenu.MouseMove(20, 20);
    ASSERT_TRUE(mainMenu.IsHoverAllowed());
    menu.Updates(19);
    EXPECT_EQ(lounge.GetCurrentTopic(), InstituteLounge::TopicGreeting) << "the topic waits 20 requests";
    menu.Updates(3);
    EXPECT_EQ(lounge.GetCurrentTopic(), 3);

    app.ConfirmQuit();
    duel->mIsOver = false;
    mainMenu.GetButton(MainMenu::AdventureId)->mIsOver = true;
    menu.Updates(60);
    EXPECT_EQ(lounge.GetCurrentTopic(), 3) << "silent under a dialog";
    app.CloseDialogById(QuitDialogId);
    menu.Updates(30);
    EXPECT_EQ(lounge.GetCurrentTopic(), 1);

    // Quit's topic is the farewell, with the host's sad look.
    mainMenu.GetButton(MainMenu::AdventureId)->mIsOver = false;
    mainMenu.GetButton(MainMenu::QuitId)->mIsOver = true;
    menu.Updates(30);
    EXPECT_EQ(lounge.GetCurrentTopic(), InstituteLounge::TopicFarewell);
    EXPECT_GT(lounge.mFarewellCountdown, 0);

    // A new placing of the menu waits for the mouse again.
    mainMenu.Resize(0, 0, 800, 600);
    EXPECT_FALSE(mainMenu.IsHoverAllowed());
    mainMenu.MouseMove(20, 20);
    EXPECT_FALSE(mainMenu.IsHoverAllowed()) << "not within 10 updates of the placing";
}

TEST(MainMenuNotice, TheUnlockedNoticeRunsOnceForAProfileThatUnlockedChallenges)
{
    MenuApp menu("Tester", true);
    OrbwrightApp& app = *menu.app;
    menu.Updates(3);
    EXPECT_FALSE(menu.Menu()->IsUnlockedNoticeRunning()) << "challenges locked";
    app.GetProfile()->mFurthestStage = 3;
    menu.Updates(3);
    EXPECT_TRUE(menu.Menu()->IsUnlockedNoticeRunning());
    EXPECT_TRUE(app.GetProfile()->mNoticeHandled);

    app.ShowLevelScreen();
    app.ShowMainMenu();
    menu.Updates(3);
    ASSERT_NE(menu.Menu(), nullptr);
    EXPECT_FALSE(menu.Menu()->IsUnlockedNoticeRunning()) << "the profile has seen it";
}

} // namespace
} // namespace Kova
