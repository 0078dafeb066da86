// The instant replay: the snapshot store, playing and stopping a replay
// (the live game comes back exactly), saving during a replay, a snapshot
// that does not load, and the replay files.

#include "BoardTestSupport.h"

#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/ReplayDialog.h"
#include "game/physics/Gun.h"
#include "tests/support/BoardTestSeam.h"
#include "tests/support/RulesTestSeam.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Kova::Test {
namespace {

// Scripted rules whose state travels with the snapshots.
class ReplayRules : public ScriptedRules {
public:
    using ScriptedRules::ScriptedRules;
    void Sync(DataSync& sync) override
    {
        sync.SyncInt32(mFlow.mState);
        sync.SyncInt32(updates);
    }
    void SyncBallTrack(DataSync& sync) override
    {
        int marker = 0;
        sync.SyncInt32(marker);
        trackRead = marker;
    }
    void SaveBallTrack(DataWriter& snapshot) override { snapshot.WriteInt32(4242); }
    void StartTurn() override { calls.push_back("StartTurn"); }
    int trackRead = 0;
};

class BoardReplayTest : public testing::Test {
public:
    void SetUp() override
    {
        environment.WriteBytes("levels/_pegs.dat", MakePegFixtureLevel());
        board = std::make_unique<Board>(host, [this](Board& b) {
            auto r = std::make_unique<ReplayRules>(b);
            rules = r.get();
            return r;
        });
        board->Resize(0, 0, 800, 600);
        ASSERT_TRUE(board->LoadLevel("levels/_pegs.dat"));
        board->mMatch.level.mGameMode = GameModeQuickPlay;
        app.widgetManager->AddChild(board.get());
        board->mMatch.FinishTitleCurves();
    }
    void TearDown() override
    {
        if (board->mWidgetManager != nullptr)
            app.widgetManager->RemoveChild(board.get());
        board.reset();
    }

    // A shot: its snapshot, then the ball fired and `steps` updates.
    void Shoot(float angle, int steps)
    {
        board->AddReplaySnapshot();
        rules->Fire(angle);
        for (int i = 0; i < steps; ++i)
            board->Update();
    }

    std::vector<std::uint8_t> Capture() { return BytesOf(*board->CaptureReplaySnapshot()); }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ReplayRules* rules = nullptr;
    std::unique_ptr<Board> board;
};

TEST_F(BoardReplayTest, FiftyShotsLeaveFortyNineSnapshots)
{
    std::vector<std::vector<std::uint8_t>> captured;
    for (int shot = 0; shot < 50; ++shot) {
        board->mMatch.level.mStepCounter = shot;
        captured.push_back(Capture());
        board->AddReplaySnapshot();
    }
    ASSERT_EQ(board->mMatch.GetReplay().snapshots.size(), 49u);
    EXPECT_EQ(BytesOf(*board->mMatch.GetReplay().snapshots.front()), captured[1]);
    EXPECT_EQ(BytesOf(*board->mMatch.GetReplay().snapshots.back()), captured[49]);
}

TEST_F(BoardReplayTest, StoppingAReplayRestoresTheLiveGameExactly)
{
    Shoot(-1.7f, 40);
    Shoot(-1.5f, 25);
    ASSERT_EQ(rules->GetFlow().mState, RulesBallInPlay);
    const std::vector<std::uint8_t> live = Capture();
    SaveFuzzSeed("SavedGame", "ball_in_play", live);
    const std::string liveHash = HashPhysicsState(board->mMatch.GetWorld().GetObjects(), *board->mMatch.GetWorld().GetGun());
    const int liveSteps = board->mMatch.GetLevel().mStepCounter;
    app.widgetManager->AddChild(board->mEndLevelDialog.get());

    board->PlayReplaySnapshot(0);
    ASSERT_NE(board->mMatch.GetReplay().liveState, nullptr);
    EXPECT_EQ(BytesOf(*board->mMatch.GetReplay().liveState), live);
    EXPECT_TRUE(rules->mSetup.mReplay);
    EXPECT_EQ(board->mMatch.GetReplay().catchUp, 50);
    EXPECT_FALSE(board->mEndLevelDialog->mVisible);
    EXPECT_TRUE(board->mMatch.GetDialogs().resultHidden) << "the match keeps what the stream and the rules read";
    EXPECT_TRUE(app.widgetManager->HasChild(board->mReplayDialog.get()));
    EXPECT_EQ(board->mMatch.GetLevel().mStepCounter, 0);
    // The newest snapshot got the live shot's ball track before the replay.
    EXPECT_GT(board->mMatch.GetReplay().snapshots.back()->GetDataLength(), board->mMatch.GetReplay().snapshots.front()->GetDataLength());
    for (int i = 0; i < 10; ++i)
        board->Update();

    // A second replay during the first keeps the first live state.
    board->PlayReplaySnapshot(-1);
    EXPECT_EQ(rules->trackRead, 4242);
    EXPECT_EQ(BytesOf(*board->mMatch.GetReplay().liveState), live);
    for (int i = 0; i < 10; ++i)
        board->Update();

    board->StopReplay();
    EXPECT_EQ(board->mMatch.GetReplay().liveState, nullptr);
    EXPECT_FALSE(rules->mSetup.mReplay);
    EXPECT_EQ(board->mMatch.GetLevel().mStepCounter, liveSteps);
    EXPECT_EQ(HashPhysicsState(board->mMatch.GetWorld().GetObjects(), *board->mMatch.GetWorld().GetGun()), liveHash);
    EXPECT_EQ(Capture(), live);
    // The panel sinks to where its top strip shows, then leaves.
    ReplayDialog& panel = *board->mReplayDialog;
    EXPECT_TRUE(panel.IsSliding());
    EXPECT_EQ(panel.mSlideDirection, 1);
    EXPECT_EQ(panel.mSlideTargetY, board->GetReplayDialogPeekY());
    for (int i = 0; i < 100 && app.widgetManager->HasChild(&panel); ++i)
        panel.Update();
    EXPECT_FALSE(app.widgetManager->HasChild(&panel));
    EXPECT_TRUE(board->mEndLevelDialog->mVisible);
    EXPECT_FALSE(board->mMatch.GetDialogs().resultHidden);
    app.widgetManager->RemoveChild(board->mEndLevelDialog.get());
}

TEST_F(BoardReplayTest, StoppingWithoutLiveStateOnlyEndsTheReplayFlag)
{
    for (const int state : {RulesIdle, RulesAiming}) {
        rules->calls.clear();
        RulesTestSeam::FlowOf(*rules).mState = state;
        rules->mSetup.mReplay = true;
        board->StopReplay();
        EXPECT_FALSE(rules->mSetup.mReplay);
        EXPECT_EQ(rules->calls, state == RulesIdle ? std::vector<std::string>{"StartTurn"}
                                                   : std::vector<std::string>{});
    }
}

TEST_F(BoardReplayTest, SavingDuringAReplaySavesTheLiveGame)
{
    host.profile = true;
    Shoot(-1.7f, 30);
    const std::vector<std::uint8_t> live = Capture();
    board->PlayReplaySnapshot(0);
    ASSERT_NE(board->mMatch.GetReplay().liveState, nullptr);
    board->SaveGame();
    EXPECT_EQ(board->mMatch.GetReplay().liveState, nullptr);
    Buffer saved;
    ASSERT_TRUE(AppInstance->ReadBufferFromFile(SaveGamePathFor(GameModeQuickPlay, 1), saved));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.GetData(), saved.GetData() + saved.GetDataLength()), live);
}

TEST_F(BoardReplayTest, ASnapshotThatDoesNotLoadShowsTheErrorAndKeepsTheLiveGame)
{
    Shoot(-1.7f, 30);
    const std::vector<std::uint8_t> live = Capture();
    auto damaged = std::make_unique<DataWriter>();
    damaged->OpenMemory(32);
    damaged->WriteInt32(82);
    board->mMatch.replay.snapshots.push_back(std::move(damaged));

    board->PlayReplaySnapshot(-1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "34|Replay Load Error|There was an error loading the replay.|Ok|3");
    EXPECT_TRUE(board->IsPaused());
    EXPECT_TRUE(board->mMatch.GetReplay().snapshots.empty());
    // Nothing half-read is left: the board was reset, the live game put aside.
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty());
    ASSERT_NE(board->mMatch.GetReplay().liveState, nullptr);
    board->StopReplay();
    EXPECT_EQ(Capture(), live);
}

TEST_F(BoardReplayTest, ReplayDialogSitsAtTheRightEdge)
{
    board->PositionReplayDialog();
    const int height = board->mReplayDialog->GetPreferredHeight(72);
    EXPECT_EQ(board->mReplayDialog->mX, 726);
    EXPECT_EQ(board->mReplayDialog->mY, 600 - height);
    EXPECT_EQ(board->mReplayDialog->mWidth, 72);
    EXPECT_EQ(board->mReplayDialog->mHeight, height);
}

// A replay file: version, shot score (from 70), count and sized snapshots (from 50).
std::vector<std::uint8_t> MakeReplayFile(int version, int shotScore, const std::vector<std::vector<std::uint8_t>>& snaps,
                                         int lastLength = -1)
{
    DataWriter writer;
    writer.OpenMemory(64);
    writer.WriteInt32(version);
    if (version >= 70)
        writer.WriteInt32(shotScore);
    writer.WriteInt16(static_cast<std::uint16_t>(snaps.size()));
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        const bool last = i + 1 == snaps.size();
        writer.WriteInt32(last && lastLength != -1 ? lastLength : static_cast<int>(snaps[i].size()));
        writer.WriteBytes(snaps[i].data(), snaps[i].size());
    }
    return BytesOf(writer);
}

TEST_F(BoardReplayTest, ReplayFilesLoadByTheirVersion)
{
    Shoot(-1.7f, 20);
    const std::vector<std::uint8_t> first = Capture();
    Shoot(-1.6f, 20);
    const std::vector<std::uint8_t> second = Capture();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool loads;
        int shotScore;
        std::vector<std::vector<std::uint8_t>> snapshots;
    };
    const std::vector<std::uint8_t> v82 = MakeReplayFile(82, 1500, {first, second});
    const std::vector<std::uint8_t> v69 = MakeReplayFile(69, 0, {first, second});
    std::vector<std::uint8_t> v49 = first;
    v49[0] = 49;
    const std::vector<Case> cases = {
        {"82", v82, true, 1500, {first, second}},
        {"69: no shot score", v69, true, 0, {first, second}},
        {"49: the file is one snapshot", v49, true, 0, {v49}},
        {"length past the end", MakeReplayFile(82, 7, {first, second}, static_cast<int>(second.size()) + 1), false, 7,
         {first}},
        {"negative length", MakeReplayFile(82, 7, {first, second}, -5), false, 7, {first}},
        {"short header", {82, 0}, false, 99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFuzzSeed("ReplayFile", "case_" + std::to_string(&c - cases.data()), c.file);
        board->mMatch.SetLastShotScore(99);
        board->mMatch.replay.liveState = std::make_unique<DataWriter>();
        Buffer buffer;
        buffer.SetData(c.file.data(), c.file.size());
        EXPECT_EQ(board->ReadReplayBuffer(buffer), c.loads);
        EXPECT_EQ(board->mMatch.GetReplay().lastShotScore, c.shotScore);
        EXPECT_NE(board->mMatch.GetReplay().liveState, nullptr);
        ASSERT_EQ(board->mMatch.GetReplay().snapshots.size(), c.snapshots.size());
        for (std::size_t i = 0; i < c.snapshots.size(); ++i)
            EXPECT_EQ(BytesOf(*board->mMatch.GetReplay().snapshots[i]), c.snapshots[i]);
    }
    board->mMatch.replay.liveState.reset();

    environment.WriteBytes("replays/best.rpl", v82);
    EXPECT_TRUE(board->LoadReplayFile(Platform::Utf8Path{"replays/best.rpl"}));
    EXPECT_EQ(board->mMatch.GetReplay().snapshots.size(), 2u);
    EXPECT_FALSE(board->LoadReplayFile(Platform::Utf8Path{"replays/missing.rpl"}));

    // A loaded snapshot plays.
    board->PlayReplaySnapshot(0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(rules->mSetup.mReplay);
    board->StopReplay();
}

// The writer's file, byte by byte: version 82, the shot's score, the count, each length and bytes.
TEST_F(BoardReplayTest, ReplayFilesAreWrittenAsTheReaderTakesThem)
{
    auto snapshot = std::make_unique<DataWriter>();
    snapshot->OpenMemory(3);
    const std::uint8_t bytes[] = {0xAA, 0xBB, 0xCC};
    snapshot->WriteBytes(bytes, 3);
    board->mMatch.replay.snapshots.push_back(std::move(snapshot));
    board->mMatch.SetLastShotScore(12345);
    const std::vector<std::uint8_t> one = board->mMatch.WriteReplayFile(-1, false);
    EXPECT_EQ(one, (std::vector<std::uint8_t>{0x52, 0, 0, 0, 0x39, 0x30, 0, 0, 0x01, 0, 0x03, 0, 0, 0, 0xAA, 0xBB,
                                              0xCC}));
    SaveFuzzSeed("ReplayFile", "writer_one", one);

    board->mMatch.replay.snapshots.clear();
    Shoot(-1.7f, 20);
    Shoot(-1.6f, 20);
    Shoot(-1.5f, 20);
    ASSERT_EQ(rules->GetFlow().mState, RulesBallInPlay);
    std::vector<std::vector<std::uint8_t>> stored;
    for (const auto& kept : board->mMatch.GetReplay().snapshots)
        stored.push_back(BytesOf(*kept));

    struct Case {
        const char* name;
        int index;
        bool all;
        std::vector<std::size_t> written;
    };
    const Case cases[] = {
        {"every shot", -2, true, {0, 1, 2}},
        {"the chosen one", 1, false, {1}},
        {"outside the store: the newest", 7, false, {2}},
        {"the newest", -1, false, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = board->mMatch.WriteReplayFile(c.index, c.all);
        SaveFuzzSeed("ReplayFile", std::string("writer_") + std::to_string(&c - cases), file);
        Buffer buffer;
        buffer.SetData(file.data(), file.size());
        // Read into a second board, as a saved file would be.
        Board reader(host, [](Board& b) { return std::make_unique<ReplayRules>(b); });
        ASSERT_TRUE(reader.ReadReplayBuffer(buffer));
        EXPECT_EQ(reader.mMatch.GetReplay().lastShotScore, board->mMatch.GetReplay().lastShotScore);
        ASSERT_EQ(reader.mMatch.GetReplay().snapshots.size(), c.written.size());
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            const std::vector<std::uint8_t> read = BytesOf(*reader.mMatch.GetReplay().snapshots[i]);
            const std::vector<std::uint8_t>& kept = stored[c.written[i]];
            // The newest one of a lone shot in play carries its ball track after it.
            if (!c.all && c.written[i] == 2) {
                ASSERT_GT(read.size(), kept.size());
                EXPECT_TRUE(std::equal(kept.begin(), kept.end(), read.begin()));
            } else {
                EXPECT_EQ(read, kept);
            }
        }
    }
    board->mMatch.replay.snapshots.clear();
    EXPECT_TRUE(board->mMatch.WriteReplayFile(-1, false).empty());
}

// The panel over a replay, driven as its buttons and the board drive it.
class ReplayPanelTest : public BoardReplayTest {
public:
    ReplayDialog& Panel() { return *board->mReplayDialog; }
    // The panel at rest, as after its slide.
    void Settle()
    {
        Panel().SnapToTarget();
        Panel().Update();
        ASSERT_FALSE(Panel().IsSliding());
    }
};

TEST_F(ReplayPanelTest, OneShotNeverBrowsesAndNextAndPrevWrap)
{
    Shoot(-1.7f, 20);
    Panel().UpdateButtons(true, false, true);
    EXPECT_FALSE(Panel().IsBrowsing());
    EXPECT_FALSE(Panel().IsButtonShown(ReplayDialog::NextId));
    EXPECT_FALSE(Panel().IsButtonShown(ReplayDialog::PrevId));

    Shoot(-1.6f, 20);
    Shoot(-1.5f, 20);
    Panel().UpdateButtons(true, false, true);
    ASSERT_TRUE(Panel().IsBrowsing());
    EXPECT_TRUE(Panel().IsButtonShown(ReplayDialog::NextId));
    EXPECT_TRUE(Panel().IsButtonShown(ReplayDialog::PrevId));
    EXPECT_EQ(Panel().GetSelection(), 2);
    const std::pair<int, int> steps[] = {{ReplayDialog::NextId, 0}, {ReplayDialog::PrevId, 2},
                                         {ReplayDialog::PrevId, 1}, {ReplayDialog::NextId, 2}};
    for (const auto& [button, selected] : steps) {
        Panel().ButtonClicked(button);
        EXPECT_EQ(Panel().GetSelection(), selected);
    }

    // A right click on "Replay" switches browsing off, a left one plays the chosen shot.
    Panel().GetButton(ReplayDialog::ReplayId).mReleasedWithRightButton = true;
    Panel().ButtonClicked(ReplayDialog::ReplayId);
    EXPECT_FALSE(Panel().IsBrowsing());
    EXPECT_EQ(Panel().GetSelection(), 2);
    Panel().GetButton(ReplayDialog::ReplayId).mReleasedWithRightButton = false;
    Panel().ButtonClicked(ReplayDialog::ReplayId);
    EXPECT_TRUE(rules->mSetup.mReplay);
    EXPECT_TRUE(app.widgetManager->HasChild(&Panel()));
    board->StopReplay();
}

TEST_F(ReplayPanelTest, SaveHidesInDemonstrationsForTheComputersShotAndForBrowsedFiles)
{
    Shoot(-1.7f, 20);
    Shoot(-1.6f, 20);
    struct Case {
        const char* name;
        int mode;
        bool secondIsComputer;
        int currentPlayer;
        bool fever;
        bool fileMode;
        bool outside;
        bool browse;
        bool saveShown;
    };
    const Case cases[] = {
        {"a live shot", GameModeQuickPlay, false, 0, false, false, false, false, true},
        {"a demonstration", GameModeDemonstration, false, 0, false, false, false, false, false},
        {"the computer's shot", GameModeDuel, true, 0, false, false, false, false, false},
        {"the player's shot in a duel", GameModeDuel, true, 1, false, false, false, false, true},
        {"the player's fever finale", GameModeDuel, true, 0, true, false, false, false, true},
        {"a file from the browser", GameModeReplayBrowsing, false, 0, false, true, false, false, false},
        {"a file from outside", GameModeReplayBrowsing, false, 0, false, true, true, false, true},
        {"a browsed file's shots", GameModeReplayBrowsing, false, 0, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        host.gameMode = c.mode;
        rules->mPlayers.mComputer = {false, c.secondIsComputer};
        rules->mPlayers.mCurPlayer = c.currentPlayer;
        RulesTestSeam::FlowOf(*rules).mFever = c.fever;
        BoardTestSeam::ReplayOf(*board).mOutsideReplay = c.outside;
        Panel().UpdateButtons(c.browse, c.fileMode, true);
        EXPECT_EQ(Panel().IsButtonShown(ReplayDialog::SaveId), c.saveShown) << c.name;
    }
}

TEST_F(ReplayPanelTest, HoldingTheLeftButtonSlowsTheReplay)
{
    Shoot(-1.7f, 20);
    Panel().UpdateButtons(false, false, true);
    board->PlayReplaySnapshot(-1);
    Settle();
    board->mMatch.input.leftDown = true;
    Panel().Update();
    EXPECT_TRUE(Panel().IsSlowMotionHeld());
    EXPECT_TRUE(board->mMatch.GetSlowMotion().mSlowMotion);
    EXPECT_EQ(board->mMatch.GetSlowMotion().mSlowSpeed, ReplayDialog::SlowSpeed);
    board->mMatch.input.leftDown = false;
    Panel().Update();
    EXPECT_FALSE(Panel().IsSlowMotionHeld());
    EXPECT_FALSE(board->mMatch.GetSlowMotion().mSlowMotion);
    board->StopReplay();
}

TEST_F(ReplayPanelTest, AFinishedReplayOffersReplayAndDoneAndDoneGivesTheGameBack)
{
    Shoot(-1.7f, 30);
    // Back to aiming, where the HUD's button starts a replay (with the aim guide a read of aiming makes).
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    board->mMatch.GetWorld().GetGun()->ComputeAimGuide();
    const std::vector<std::uint8_t> live = Capture();
    board->mReplayButton->mReleasedWithRightButton = false;
    board->ButtonClicked(Board::ReplayButtonId);
    ASSERT_TRUE(rules->mSetup.mReplay);
    Settle();
    Panel().ShowFinished();
    EXPECT_TRUE(Panel().IsFinished());
    EXPECT_TRUE(Panel().IsButtonShown(ReplayDialog::ReplayId));
    EXPECT_TRUE(Panel().IsButtonShown(ReplayDialog::DoneId));
    EXPECT_TRUE(Panel().GetButton(ReplayDialog::DoneId).IsBlinking());

    Panel().ButtonClicked(ReplayDialog::DoneId);
    EXPECT_FALSE(rules->mSetup.mReplay);
    EXPECT_EQ(Capture(), live);
    EXPECT_FALSE(board->mReplayButton->mDisabled);
    EXPECT_FALSE(board->mReplayButton->mIsOver);
    // The board takes the mouse again.
    EXPECT_FALSE(board->IsPaused());
    rules->calls.clear();
    BoardTestSeam::InputFilterOf(*board).mMouseInPlayArea = true;
    board->MouseDown(300, 300, 1);
    board->ReadInput();
    EXPECT_EQ(rules->calls, std::vector<std::string>{"Press 1"});
}

} // namespace
} // namespace Kova::Test
