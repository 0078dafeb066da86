// The application's side of the dialogs by id, with a scripted user: the
// message dialogs' texts, buttons and placement, what each answer does, the
// profile dialogs' flows, the feature tips and the saved-game question.

#include "game/app/OrbwrightApp.h"

#include "framework/core/PathUtils.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "game/app/AppDialogs.h"
#include "game/app/ContinueDialog.h"
#include "game/app/NewUserDialog.h"
#include "game/app/UserDialog.h"
#include "game/app/SavedGameHead.h"
#include "game/controls/GlimoraDialog.h"
#include "game/board/Board.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/GameMode.h"
#include "game/rules/LogicMgr.h"
#include "platform/Url.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace Kova {
namespace {

using Test::LoadedApp;

std::string Label(const std::unique_ptr<DialogButton>& button)
{
    return button ? button->mLabel : std::string("(none)");
}

TEST(AppDialogs, MessageDialogsCarryTheirTextsButtonsAndPlaces)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    struct Case {
        int id;
        std::function<void()> open;
        std::string header;
        std::string linesStart;
        int buttonMode;
        std::string yesLabel;
        std::string noLabel;
        int width;
    };
    const Case cases[] = {
        {5, [&] { app.ConfirmQuit(); }, "Quit?", "Are you sure you want to\nquit the game?", 1, "", "", 350},
        {7, [&] { app.ConfirmNewChallenge(); }, "New Challenge?", "Are you sure that you want to choose a new", 2,
         "New Challenge", "", 400},
        {8, [&] { app.ConfirmRestartAdventure(); }, "Restart Adventure?",
         "Are you sure that you want to ^00FF00^RESTART ADVENTURE?^oldclr^\n\nThis will put you", 2,
         "Restart Adventure", "", 460},
        {2, [&] { app.ConfirmDeleteUser("100%s %n"); }, "Delete User?",
         "This will permanently remove '100%s %n' from the player roster!", 1, "Delete", "Cancel", 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        c.open();
        Dialog* dialog = app.GetDialog(c.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mDialogHeader, c.header);
        EXPECT_EQ(dialog->mDialogLines.rfind(c.linesStart, 0), 0u) << dialog->mDialogLines;
        EXPECT_EQ(static_cast<int>(dialog->mButtonMode), c.buttonMode);
        EXPECT_EQ(dialog->mWidth, c.width);
        if (!c.yesLabel.empty()) {
            EXPECT_EQ(Label(dialog->mYesButton), c.yesLabel);
        }
        if (!c.noLabel.empty()) {
            EXPECT_EQ(Label(dialog->mNoButton), c.noLabel);
        }
        auto* skinned = dynamic_cast<GlimoraDialog*>(dialog);
        ASSERT_NE(skinned, nullptr) << "every dialog by id is skinned";
        EXPECT_TRUE(skinned->IsSliding()) << "it slides in";
        EXPECT_EQ(skinned->mY, c.id == 5 ? 600 : -skinned->mHeight) << "the quit question from below, others from above";
        EXPECT_FALSE(skinned->mChainsShown);
        app.DismissDialog(c.id);
        EXPECT_EQ(app.GetDialog(c.id), nullptr);
        EXPECT_TRUE(app.widgetManager->HasChild(dialog)) << "drawn until it is out";
        loaded.Steps(40);
        EXPECT_FALSE(app.widgetManager->HasChild(dialog));
    }

    // The quit question sits at (235, 280) and comes up from below.
    app.ConfirmQuit();
    Dialog* quit = app.GetDialog(5);
    EXPECT_EQ(quit->mX, 235);
    EXPECT_EQ(quit->mY, 600);
    loaded.Steps(1);
    EXPECT_EQ(quit->mY, 560) << "40 pixels up";
    loaded.Steps(30);
    EXPECT_EQ(quit->mY, 280);
}

TEST(AppDialogs, ButtonsReachTheirRoutineAndUnlistedIdsAreDismissed)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ConfirmNewChallenge();
    app.DialogButtonClicked(7, Dialog::NoButtonId);
    EXPECT_EQ(app.GetDialog(7), nullptr);
    EXPECT_NE(app.GetMainMenu(), nullptr) << "cancel changes nothing";
    app.ConfirmNewChallenge();
    app.DialogButtonClicked(7, Dialog::YesButtonId);
    EXPECT_NE(app.GetTrophyScreen(), nullptr);

    for (const int id : {0, 3, 17, 29, 33, 40, 42}) {
        app.ShowDialogById(id, false, "Note", "text", "OK", 3);
        app.DialogButtonClicked(id, Dialog::YesButtonId);
        EXPECT_EQ(app.GetDialog(id), nullptr) << id;
    }

    app.ConfirmQuit();
    app.DialogButtonClicked(5, Dialog::NoButtonId);
    EXPECT_FALSE(app.run.shutdownRequested);
}

TEST(AppDialogs, ANewNameIsCleanedCheckedAndMadeTheCurrentProfile)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ShowNewUserDialog();
    auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(NewUserDialogId));
    ASSERT_NE(names, nullptr);

    names->SetName("   ");
    app.DialogButtonClicked(NewUserDialogId, Dialog::YesButtonId);
    ASSERT_NE(app.GetDialog(NewUserNoteId), nullptr);
    EXPECT_EQ(app.GetDialog(NewUserNoteId)->mDialogHeader, "Enter Your Name");
    EXPECT_NE(app.GetDialog(NewUserDialogId), nullptr) << "the name dialog stays";
    app.DialogButtonClicked(NewUserNoteId, Dialog::YesButtonId);
    EXPECT_EQ(app.widgetManager->mFocusWidget, &names->GetEditWidget());

    names->SetName("tester");
    app.DialogButtonClicked(NewUserDialogId, Dialog::YesButtonId);
    ASSERT_NE(app.GetDialog(NewUserNoteId), nullptr);
    EXPECT_EQ(app.GetDialog(NewUserNoteId)->mDialogHeader, "Name Conflict");
    app.DismissDialog(NewUserNoteId);

    names->SetName("  Big   Bad Wolf ");
    app.DialogButtonClicked(NewUserDialogId, Dialog::YesButtonId);
    loaded.Steps(NewUserDialog::StampDoneUpdate);
    EXPECT_EQ(app.GetDialog(NewUserDialogId), nullptr) << "gone once the stamp has dried";
    ASSERT_NE(app.GetProfile(), nullptr);
    EXPECT_EQ(app.GetProfile()->GetName(), "Big Bad Wolf");
    ProfileMgr stored;
    stored.Load();
    EXPECT_NE(stored.FindByName("Big Bad Wolf"), nullptr) << "the list file was saved";
}

TEST(AppDialogs, RenameAndDeleteKeepTheListFileAndTheCurrentProfileTrue)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ShowUserDialog();
    auto* roster = dynamic_cast<UserDialog*>(app.GetDialog(UserDialogId));
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->GetSelectedName(), "Tester");

    app.ShowRenameUserDialog(app.GetProfile());
    auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(RenameUserDialogId));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetName(), "Tester");
    names->SetName("");
    app.DialogButtonClicked(RenameUserDialogId, Dialog::YesButtonId);
    EXPECT_NE(app.GetDialog(RenameUserDialogId), nullptr) << "an empty name leaves it open";
    names->SetName(" Wolf  Two");
    app.DialogButtonClicked(RenameUserDialogId, Dialog::YesButtonId);
    EXPECT_EQ(app.GetDialog(RenameUserDialogId), nullptr);
    ASSERT_NE(app.GetProfile(), nullptr);
    EXPECT_EQ(app.GetProfile()->GetName(), "Wolf Two");
    EXPECT_EQ(roster->GetSelectedName(), "Wolf Two");
    {
        ProfileMgr stored;
        stored.Load();
        EXPECT_NE(stored.FindByName("Wolf Two"), nullptr);
        EXPECT_EQ(stored.FindByName("Tester"), nullptr);
    }

    app.ConfirmDeleteUser(roster->GetSelectedName());
    app.DialogButtonClicked(DeleteUserDialogId, Dialog::YesButtonId);
    EXPECT_EQ(app.GetProfile(), nullptr);
    EXPECT_NE(app.GetDialog(NewUserDialogId), nullptr) << "the last profile went: a name is asked for";
    ProfileMgr stored;
    stored.Load();
    EXPECT_TRUE(stored.GetProfiles().empty());
}

TEST(AppDialogs, AfterThreeConfirmedLeavesTheQuestionIsSkipped)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    PlayerInfo& profile = *app.GetProfile();
    profile.mStoryPending = false;
    for (int leave = 0; leave < 4; ++leave) {
        SCOPED_TRACE(leave);
        app.StartAdventure();
        ASSERT_NE(app.GetBoard(), nullptr);
        RulesTestSeam::LevelOf(static_cast<LogicMgr&>(app.GetBoard()->GetRules())).mPlayerStats[0].mShots = 1;
        app.ConfirmLeaveGame();
        if (leave < 3) {
            ASSERT_NE(app.GetDialog(LeaveGameDialogId), nullptr);
            EXPECT_EQ(app.GetDialog(LeaveGameDialogId)->mDialogHeader, "Leave Game?");
            app.DialogButtonClicked(LeaveGameDialogId, Dialog::YesButtonId);
        } else {
            EXPECT_EQ(app.GetDialog(LeaveGameDialogId), nullptr);
        }
        EXPECT_EQ(app.GetBoard(), nullptr);
        EXPECT_NE(app.GetMainMenu(), nullptr);
    }
    EXPECT_EQ(profile.mLeaveConfirmations, 3);
}

TEST(AppDialogs, TheDuelRulesNoteHoldsTheBoardsKeysUntilItIsAnswered)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.StartLevelInMode(GameModeDuel, 0, 0);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    for (int update = 0; update < 2000 && app.GetDialog(DuelRulesDialogId) == nullptr; ++update) {
        loaded.Steps(1);
        board->Update();
    }
    Dialog* note = app.GetDialog(DuelRulesDialogId);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->mDialogHeader, "Duel Rules");
    EXPECT_TRUE(board->mMatch.GetDialogs().boardDialogUp);
    app.DialogButtonClicked(DuelRulesDialogId, Dialog::YesButtonId);
    EXPECT_EQ(app.GetDialog(DuelRulesDialogId), nullptr);
    EXPECT_FALSE(board->mMatch.GetDialogs().boardDialogUp);
}

TEST(AppDialogs, RestartInQuickPlayCommitsTheLevelsStatisticsAndGoesToTheLevelScreen)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    RulesTestSeam::LevelOf(static_cast<LogicMgr&>(board->GetRules())).mPlayerStats[0].mShots = 2;
    board->mMatch.level.mStatsCommitted = true;
    app.ConfirmRestart(0);
    // Without a game worth keeping the restart runs at once, else after the question.
    if (Dialog* question = app.GetDialog(RestartDialogId)) {
        EXPECT_EQ(question->mDialogHeader, "New Level?");
        app.DialogButtonClicked(RestartDialogId, Dialog::YesButtonId);
    }
    EXPECT_TRUE(board->mMatch.GetLevel().mStatsCommitted);
    EXPECT_NE(app.GetLevelScreen(), nullptr);
}

TEST(AppDialogs, TheReplayTipShowsOnEveryVisitWhileNoReplayIsSavedThenOncePerProfile)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    // The tip's modal wait returns at once without a running loop.
    app.run.leaveLoops = true;
    for (int visit = 0; visit < 2; ++visit) {
        EXPECT_FALSE(app.StartReplayFileBoard());
        Dialog* tip = app.GetDialog(TipDialogId);
        ASSERT_NE(tip, nullptr) << visit;
        EXPECT_EQ(tip->mDialogHeader, "Replays");
        EXPECT_NE(tip->mDialogLines.find("You don't have any saved replays"), std::string::npos);
        app.DialogButtonClicked(TipDialogId, Dialog::YesButtonId);
        EXPECT_EQ(app.GetDialog(TipDialogId), nullptr);
    }
    ASSERT_NE(app.GetProfile(), nullptr);
    std::filesystem::create_directories(Kova::Test::FsPath(GetAppDataFolder() + "userdata/replays"));
    std::ofstream(Kova::Test::FsPath(GetAppDataFolder() + "userdata/replays/shot.vodr")) << "x";
    ASSERT_EQ(OrbwrightApp::FindReplayFiles().size(), 1u);
    // Listed as the system spells the name, in any case of the extension.
    std::ofstream(Kova::Test::FsPath(GetAppDataFolder() + "userdata/replays/") / std::filesystem::u8path("\xce\xb1.VODR"))
        << "x";
    const std::vector<Platform::Utf8Path> listed = OrbwrightApp::FindReplayFiles();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_NE(listed[1].text.find("/\xce\xb1.VODR"), std::string::npos) << listed[1].text;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(listed[1].text)));
    EXPECT_TRUE(app.StartReplayFileBoard());
    EXPECT_EQ(app.GetDialog(TipDialogId), nullptr) << "seen once with a replay to browse";
    EXPECT_EQ(app.GetGameMode(), GameModeReplayBrowsing);
    ASSERT_NE(app.GetBoard(), nullptr);
    EXPECT_FALSE(app.GetBoard()->mVisible);
}

TEST(AppDialogs, TheBonusLevelsChoiceGivesItsThreeAnswersAndOpensOnlyWebAddresses)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    std::vector<std::vector<std::string>> launches;
    Platform::SetUrlLauncherForTesting([&launches](const std::vector<std::string>& arguments) {
        launches.push_back(arguments);
        return true;
    });
    const struct {
        int button;
        const wchar_t* address;
        std::vector<std::vector<std::string>> launched;
        bool played;
    } cases[] = {
        {DownloadOrPlayDialog::SiteId, L"https://levels.example/", {{"xdg-open", "https://levels.example/"}}, false},
        {DownloadOrPlayDialog::SiteId, L"file:///etc/passwd", {}, false},
        {DownloadOrPlayDialog::CancelId, L"https://levels.example/", {}, false},
        {DownloadOrPlayDialog::PlayId, L"https://levels.example/", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        launches.clear();
        loaded.calls.calls.clear();
        app.SetStringProperty("LevelDownloadUrl", c.address);
        app.ShowDownloadOrPlayDialog();
        auto* choice = dynamic_cast<DownloadOrPlayDialog*>(app.GetDialog(DownloadOrPlayDialogId));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->mDialogHeader, "BONUS LEVELS");
        EXPECT_EQ(choice->mWidth, 440);
        EXPECT_EQ(choice->mHeight, 290);
        EXPECT_NE(choice->mDialogLines.find("^00FF00^FREE^oldclr^ additional Brisko Velmar levels?"), std::string::npos);
        EXPECT_EQ(choice->GetButton(DownloadOrPlayDialog::SiteId).mLabel, "GO TO SITE");
        EXPECT_EQ(Kova::Test::PlaceOf(choice->GetButton(DownloadOrPlayDialog::PlayId)).x, 230);
        EXPECT_EQ(Kova::Test::PlaceOf(choice->GetButton(DownloadOrPlayDialog::CancelId)), Rect(40, 220, 360, 40));
        choice->ButtonClicked(c.button);
        EXPECT_EQ(app.GetDialog(DownloadOrPlayDialogId), nullptr);
        EXPECT_EQ(launches, c.launched);
        const bool played = !loaded.calls.calls.empty() && loaded.calls.calls.back() == "StartCurrentMode";
        EXPECT_EQ(played, c.played);
        loaded.Steps(40);
    }
    Platform::SetUrlLauncherForTesting({});
}

// ---- Saved games -------------------------------------------------------------------------------

struct WrittenHead {
    int version = 82;
    bool finished = true;
    int level = 1;
    int shots = 3;
    int score = 1234567;
    int balls = 7;
    int challenge = 0;
    std::string name = "level";
    std::optional<bool> duel = false;
    int secondScore = 4321;
};

std::vector<std::uint8_t> MakeHead(const WrittenHead& written)
{
    DataWriter writer;
    writer.OpenMemory(64);
    writer.WriteInt32(written.version);
    writer.WriteBoolByte(written.finished);
    writer.WriteInt32(written.level);
    writer.WriteInt32(written.shots);
    writer.WriteInt32(written.score);
    writer.WriteInt32(written.balls);
    writer.WriteInt32(written.challenge);
    writer.WriteString(written.name);
    if (written.duel) {
        writer.WriteBool(*written.duel);
        writer.FlushBits();
        if (*written.duel) {
            writer.WriteInt32(written.secondScore);
            writer.WriteString("Ann");
            writer.WriteString("Bob");
        }
    }
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

TEST(SavedGameHead, HandMadeHeadsAreReadOrRefused)
{
    struct Case {
        const char* what;
        WrittenHead written;
        int cut;  // bytes dropped from the end
        int answer;  // 1 read, 0 refused, -1 throws
        bool duel;
    };
    WrittenHead v51;
    v51.version = 51;
    v51.duel.reset();
    WrittenHead v52;
    v52.version = 52;
    WrittenHead v52Duel = v52;
    v52Duel.duel = true;
    WrittenHead v83;
    v83.version = 83;
    WrittenHead unfinished;
    unfinished.finished = false;
    const Case cases[] = {
        {"51 without the duel flag", v51, 0, 1, false},
        {"52 without duel", v52, 0, 1, false},
        {"52 with duel", v52Duel, 0, 1, true},
        {"82", WrittenHead(), 0, 1, false},
        {"83 is too new", v83, 0, 0, false},
        {"a false flag byte", unfinished, 0, 0, false},
        {"a short head", WrittenHead(), 6, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = MakeHead(c.written);
        bytes.resize(bytes.size() - static_cast<std::size_t>(c.cut));
        std::string seed = c.what;
        std::replace(seed.begin(), seed.end(), ' ', '_');
        SaveFuzzSeed("SavedGameHead", seed, bytes);
        SavedGameHead head;
        if (c.answer < 0) {
            EXPECT_THROW(ReadSavedGameHead(bytes.data(), bytes.size(), head), DataReaderException);
            continue;
        }
        EXPECT_EQ(ReadSavedGameHead(bytes.data(), bytes.size(), head), c.answer == 1);
        if (c.answer == 1) {
            EXPECT_EQ(head.score, 1234567);
            EXPECT_EQ(head.levelName, "level");
            EXPECT_EQ(head.duel, c.duel);
            if (c.duel) {
                EXPECT_EQ(head.secondScore, 4321);
                EXPECT_EQ(head.secondName, "Bob");
            }
        }
    }
}

void WriteSave(OrbwrightApp& app, int mode, const WrittenHead& written)
{
    ASSERT_NE(app.GetProfile(), nullptr);
    const std::string path = app.Profile().GetSaveGamePath(mode);
    ASSERT_FALSE(path.empty());
    const std::vector<std::uint8_t> bytes = MakeHead(written);
    ASSERT_TRUE(app.WriteBytesToFile(path, bytes.data(), bytes.size())) << path;
    Buffer back;
    ASSERT_TRUE(app.ReadBufferFromFile(path, back)) << path;
    SavedGameHead head;
    ASSERT_TRUE(ReadSavedGameHead(back.GetData(), back.GetDataLength(), head));
}

TEST(SavedGameQuestion, TheTextFollowsTheModeWithGroupedScores)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    const LevelInfo* level = app.GetStageMgr()->GetStage(1)->GetLevel(2);
    ASSERT_NE(level, nullptr);

    WrittenHead quick;
    quick.name = level->mFile;
    app.SetGameMode(GameModeQuickPlay);
    WriteSave(app, GameModeQuickPlay, quick);
    EXPECT_TRUE(app.OfferContinueSavedGame(true));
    Dialog* question = app.GetDialog(ContinueDialogId);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mDialogLines,
              "Do you want to ^00FF00^continue^oldclr^ the game in progress or start a ^00FF00^new game^oldclr^?\n\n"
              "^44DAFB^Level: " +
                  level->mDisplayName + "\nScore: 1,234,567\n");
    EXPECT_EQ(question->mWidth, 375);
    EXPECT_EQ(app.MakeMatchSetup().level.stage, 1);

    WrittenHead duel = quick;
    duel.duel = true;
    app.SetGameMode(GameModeDuel);
    WriteSave(app, GameModeDuel, duel);
    EXPECT_TRUE(app.OfferContinueSavedGame(true));
    EXPECT_EQ(app.GetDialog(ContinueDialogId)->mDialogLines.substr(question->mDialogLines.find("^44DAFB^")),
              "^44DAFB^Ann - 1,234,567 points\nBob - 4,321 points\n");
    WrittenHead notDuel = quick;
    WriteSave(app, GameModeDuel, notDuel);
    EXPECT_FALSE(app.OfferContinueSavedGame(true)) << "a duel's save without the duel";

    WrittenHead unknown = quick;
    unknown.name = "no such level";
    app.SetGameMode(GameModeQuickPlay);
    WriteSave(app, GameModeQuickPlay, unknown);
    EXPECT_FALSE(app.OfferContinueSavedGame(true));
}

TEST(SavedGameQuestion, AnAdventureSaveWithoutAShotLoadsAtOnceAndACorruptBodyGoesBackToTheMenu)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.SetGameMode(GameModeAdventure);
    app.SetAdventurePosition(0, 0);
    WrittenHead adventure;
    adventure.name = app.GetCurrentLevelInfo()->mFile;
    adventure.shots = 0;
    WriteSave(app, GameModeAdventure, adventure);
    const std::string path = app.Profile().GetSaveGamePath(GameModeAdventure);
    EXPECT_TRUE(app.OfferContinueSavedGame(true));
    EXPECT_EQ(app.GetDialog(ContinueDialogId), nullptr) << "no question";
    EXPECT_FALSE(std::filesystem::exists(Kova::Test::FsPath(path))) << "the save is gone";
    EXPECT_EQ(app.GetBoard(), nullptr);
    ASSERT_NE(app.GetMainMenu(), nullptr);
    Dialog* error = app.GetDialog(SaveGameErrorDialogId);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->mDialogHeader, "Save Game Error");
    EXPECT_EQ(error->mDialogLines, "The save game file was corrupt.");
}

TEST(SavedGameQuestion, AGameLeftAndContinuedGoesOnAndIsSavedAgain)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.GetProfile()->mStoryPending = false;
    app.StartAdventure();
    ASSERT_NE(app.GetBoard(), nullptr);
    RulesTestSeam::LevelOf(static_cast<LogicMgr&>(app.GetBoard()->GetRules())).mPlayerStats[0].mShots = 1;
    app.ShowMainMenu();
    const std::string path = app.Profile().GetSaveGamePath(GameModeAdventure);
    ASSERT_TRUE(std::filesystem::exists(Kova::Test::FsPath(path)));
    app.SetGameMode(GameModeAdventure);
    ASSERT_TRUE(app.OfferContinueSavedGame(true));
    Dialog* question = app.GetDialog(ContinueDialogId);
    ASSERT_NE(question, nullptr) << "a shot was taken: the question is asked";
    EXPECT_EQ(question->mDialogLines.rfind("Do you want to ^00FF00^continue^oldclr^ the level in progress", 0), 0u);
    question->ButtonClicked(ContinueDialog::ContinueId);
    ASSERT_NE(app.GetBoard(), nullptr);
    EXPECT_EQ(app.GetDialog(SaveGameErrorDialogId), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Kova::Test::FsPath(path))) << "written back from the restored game";
}

} // namespace
} // namespace Kova
