// The board's state stream, saved games and resuming: a round trip into a
// fresh board, the stream's version gates on hand-made streams, the files
// per game mode, and what counts as a game in progress.

#include "BoardTestSupport.h"

#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/board/CharacterDialog.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/match/MatchWheel.h"
#include "game/content/DialogIds.h"
#include "game/physics/Gun.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

namespace Kova::Test {
namespace {

// Scripted rules with a stream of their own and a level tally.
class StateRules : public ScriptedRules {
public:
    using ScriptedRules::ScriptedRules;
    void Sync(DataSync& sync) override
    {
        sync.SyncInt32(mFlow.mState);
        sync.SyncInt32(stats.mShots);
    }
    void StartResumedLevel() override { calls.push_back("StartResumedLevel"); }
    const ScoreStats& GetLevelStats(int /*player*/) const override { return stats; }
    ScoreStats stats;
};

Buffer BufferOf(const std::vector<std::uint8_t>& bytes)
{
    Buffer buffer;
    buffer.SetData(bytes.data(), bytes.size());
    return buffer;
}

class BoardStateTest : public testing::Test {
public:
    void SetUp() override
    {
        environment.WriteBytes("levels/_pegs.dat", MakePegFixtureLevel());
        board = MakeBoard(&rules);
    }

    std::unique_ptr<Board> MakeBoard(StateRules** made)
    {
        return std::make_unique<Board>(host, [made](Board& b) {
            auto r = std::make_unique<StateRules>(b);
            *made = r.get();
            return r;
        });
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    StateRules* rules = nullptr;
    std::unique_ptr<Board> board;
};

TEST_F(BoardStateTest, SavedStateReadIntoAFreshBoardIsTheSameGame)
{
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mId = 7;
    host.challenges[7] = challenge;
    ASSERT_TRUE(board->LoadLevel("levels/_pegs.dat"));
    board->mMatch.level.mGameMode = GameModeChallenge;
    board->mMatch.level.mTrophy = challenge;
    rules->Fire(-1.6f);
    for (int i = 0; i < 30; ++i)
        board->Update();
    rules->stats.mShots = 1;
    board->mMatch.SetSlowMotion(true, 120);
    board->mMatch.slowMotion.mSlowAccumulator = 33;
    board->mMatch.slowMotion.mSlowRampDelay = 4;
    board->mMatch.slowMotion.mSlowTargetSpeed = 180;
    board->mMatch.slowMotion.mSlowSpeedStep = 15;
    board->mMatch.level.mLivesLeft = 2;
    board->mMatch.level.mChallengeLevel = 1;
    board->mMatch.level.mLevelsStarted = 3;
    board->mMatch.level.mReservedSaved = 9;
    board->mMatch.level.mLevelBeatenBefore = true;
    board->mMatch.zoom.mZoomRequested = true;
    board->mMatch.zoom.mZoom = 0.5f;
    board->mMatch.zoom.mZoomCenterX = 310.25f;
    board->mMatch.zoom.mZoomCenterY = 200.5f;
    board->mMatch.zoom.mZoomFrames = 12;
    const std::vector<std::uint8_t> saved = BytesOf(*board->CaptureReplaySnapshot());
    SaveFuzzSeed("SavedGame", "challenge_in_play", saved);

    StateRules* freshRules = nullptr;
    std::unique_ptr<Board> fresh = MakeBoard(&freshRules);
    ASSERT_TRUE(fresh->LoadGameFromBuffer(BufferOf(saved)));

    ASSERT_EQ(fresh->mMatch.GetWorld().GetObjects().size(), board->mMatch.GetWorld().GetObjects().size());
    for (std::size_t i = 0; i < board->mMatch.GetWorld().GetObjects().size(); ++i) {
        EXPECT_EQ(fresh->mMatch.GetWorld().GetObjects()[i]->GetType(), board->mMatch.GetWorld().GetObjects()[i]->GetType()) << i;
        EXPECT_EQ(fresh->mMatch.GetWorld().GetObjects()[i]->mSerial, board->mMatch.GetWorld().GetObjects()[i]->mSerial) << i;
    }
    EXPECT_EQ(HashPhysicsState(fresh->mMatch.GetWorld().GetObjects(), *fresh->mMatch.GetWorld().GetGun()), HashPhysicsState(board->mMatch.GetWorld().GetObjects(), *board->mMatch.GetWorld().GetGun()));
    EXPECT_EQ(fresh->mMatch.GetWorld().GetBalls().size(), 1u);
    EXPECT_EQ(fresh->mMatch.GetWorld().GetGun()->mBarrelAngle, board->mMatch.GetWorld().GetGun()->mBarrelAngle);
    EXPECT_TRUE(fresh->mMatch.GetSlowMotion().mSlowMotion);
    EXPECT_EQ(fresh->mMatch.GetSlowMotion().mSlowSpeed, 120);
    EXPECT_EQ(fresh->mMatch.GetSlowMotion().mSlowAccumulator, 33);
    EXPECT_EQ(fresh->mMatch.GetSlowMotion().mSlowRampDelay, 4);
    EXPECT_EQ(fresh->mMatch.GetSlowMotion().mSlowTargetSpeed, 180);
    EXPECT_EQ(fresh->mMatch.GetSlowMotion().mSlowSpeedStep, 15);
    EXPECT_EQ(fresh->mMatch.GetLevel().mStepCounter, board->mMatch.GetLevel().mStepCounter);
    EXPECT_EQ(fresh->mMatch.GetLevel().mLivesLeft, 2);
    EXPECT_EQ(fresh->mMatch.GetLevel().mChallengeLevel, 1);
    EXPECT_EQ(fresh->mMatch.GetLevel().mLevelsStarted, 3);
    EXPECT_EQ(fresh->mMatch.GetLevel().mReservedSaved, 9);
    EXPECT_EQ(fresh->mMatch.GetLevel().mGameMode, GameModeChallenge);
    EXPECT_TRUE(fresh->mMatch.GetLevel().mLevelBeatenBefore);
    EXPECT_FALSE(fresh->mMatch.GetLevel().mLevelTargetReachedBefore);
    EXPECT_TRUE(fresh->mMatch.GetZoomState().mZoomRequested);
    EXPECT_EQ(fresh->mMatch.GetZoomState().mZoom, 0.5f);
    EXPECT_EQ(fresh->mMatch.GetZoomState().mZoomCenterX, 310.25f);
    EXPECT_EQ(fresh->mMatch.GetZoomState().mZoomCenterY, 200.5f);
    EXPECT_EQ(fresh->mMatch.GetZoomState().mZoomFrames, 12);
    EXPECT_EQ(fresh->mMatch.GetLevel().mTrophy.Get(), challenge.Get());
    EXPECT_EQ(fresh->mMatch.GetLevel().mLevelPath, "levels/_pegs.dat");
    EXPECT_EQ(freshRules->GetFlow().mState, RulesBallInPlay);
    // Written again, the resumed game is the same stream byte for byte.
    EXPECT_EQ(BytesOf(*fresh->CaptureReplaySnapshot()), saved);
}

// The fields of a hand-made state stream, in the stream's own order.
struct StreamFields {
    int version = 82;
    int challenge = 0;
    bool duel = false;
    int slowAccumulator = 77;
    int slowSpeed = 99;
    int rulesState = RulesIdle;
    int stepCounter = 1234;
    int mode = GameModeQuickPlay;
    bool zoomActive = false;
    int resultKind = 4;
    bool resultShown = false;
    bool slotMachine = false;
};

std::vector<std::uint8_t> MakeStream(const StreamFields& f)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(f.version);
    const int v = f.version;
    int value = v;
    sync.SyncInt32(value);
    value = 1;
    sync.SyncIntAsUInt8(value);
    auto put = [&sync](int n) { sync.SyncInt32(n); };
    auto putBool = [&sync](bool b) { sync.SyncBool(b); };
    auto putText = [&sync](std::string text) { sync.SyncString(text); };
    if (v >= 21) {
        for (int n : {5, 6, 7, 8})
            put(n);
        put(f.challenge);
        putText("_pegs");
    }
    if (v >= 52) {
        putBool(f.duel);
        sync.ResetBitPacking();
        if (f.duel) {
            put(500);
            putText("Ann");
            putText("Bo");
        }
    }
    put(0); // no objects
    if (v >= 4) {
        Gun gun;
        gun.Sync(sync);
        bool on = true;
        sync.SyncBoolByte(on);
        put(f.slowAccumulator);
        put(f.slowSpeed);
    }
    if (v >= 14) {
        bool off = false;
        sync.SyncBoolByte(off);
        sync.SyncBoolByte(off);
        sync.ResetBitPacking();
        put(3);
    }
    if (v > 18) {
        put(160);
        put(11);
    }
    EffectMgr effects;
    effects.Sync(sync);
    FloatingTextMgr texts;
    texts.Sync(sync);
    put(f.rulesState);
    put(0); // the rules' shot count
    SoundMgr sounds;
    sounds.Sync(sync);
    // The interface: an empty counter at rest, no shot.
    if (v >= 5) {
        putBool(true);
        putBool(false);
        sync.ResetBitPacking();
        for (int value : {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0})
            put(value); // ... and the counter's ball count
    }
    if (v >= 7) {
        put(-1);
        put(0);
        put(-1);
    }
    if (v >= 8) {
        putText("");
        put(1);
        put(1);
    }
    if (v >= 9) {
        for (int i = 0; i < 3; ++i)
            put(0); // shown scores and roll-up hold
    }
    if (v >= 27) {
        for (int i = 0; i < 2; ++i) {
            put(0);
            putText("");
        }
        put(0);
        put(0);
    }
    for (int from : {34, 41, 41, 42, 54})
        if (v >= from)
            put(0);
    if (v >= 5)
        put(f.stepCounter);
    if (v >= 8) {
        put(2);
        put(0);
    }
    if (v >= 19) {
        put(4);
        put(1);
        put(f.mode);
        put(f.challenge);
    }
    if (v >= 25) {
        for (bool b : {false, false, true, false})
            putBool(b);
        sync.ResetBitPacking();
    }
    if (v >= 45) {
        putBool(true);
        putBool(f.zoomActive);
        sync.ResetBitPacking();
        if (f.zoomActive) {
            float zoom = 0.75f;
            sync.SyncFloat(zoom);
            sync.SyncFloat(zoom);
            sync.SyncFloat(zoom);
            put(20);
        }
    }
    if (v >= 21 && f.rulesState == RulesLevelOver) {
        put(f.resultKind);
        if (v >= 53 && f.mode != GameModeDemonstration) {
            putBool(f.resultShown);
            sync.ResetBitPacking();
        }
    }
    if (v >= 61) {
        putBool(f.slotMachine);
        sync.ResetBitPacking();
        if (f.slotMachine) {
            // The wheel: quadrant, stop counter, no ball, no hit object, angle, speed, segment,
            // 40 glows, tick counter, icon, slow-down delay, hold, slide y and direction, x, y, width, height.
            for (int n : {2, 0, 0, 0})
                put(n);
            float angle = 3.5f;
            float speed = 0.15f;
            sync.SyncFloat(angle);
            sync.SyncFloat(speed);
            put(21);
            for (int i = 0; i < 40; ++i)
                put(i == 21 ? 30 : 0);
            for (int n : {1, 8, 60, 40, 600, 1, 238, 140, 324, 300})
                put(n);
        }
    }
    writer.FlushBits();
    return BytesOf(writer);
}

TEST_F(BoardStateTest, VersionGatesOfHandMadeStreams)
{
    struct Case {
        const char* name;
        StreamFields fields;
        std::function<void(Board&)> check;
    };
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mId = 3;
    host.challenges[3] = challenge;
    const std::vector<Case> cases = {
        {"13: slow motion group forced", {.version = 13},
         [](Board& b) {
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowAccumulator, 0);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowSpeed, Board::DefaultSlowSpeed);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowRampDelay, 0);
             EXPECT_EQ(b.mMatch.GetLevel().mStepCounter, 1234);
         }},
        {"18: no target speed or step", {.version = 18},
         [](Board& b) {
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowAccumulator, 77);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowSpeed, 99);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowRampDelay, 3);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowTargetSpeed, 0);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowSpeedStep, 20);
             EXPECT_EQ(b.mMatch.GetLevel().mGameMode, GameModeDuel); // the match was started in
         }},
        {"19: mode and target speed from the stream", {.version = 19},
         [](Board& b) {
             EXPECT_EQ(b.mMatch.GetLevel().mGameMode, GameModeQuickPlay);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowTargetSpeed, 160);
             EXPECT_EQ(b.mMatch.GetSlowMotion().mSlowSpeedStep, 11);
             EXPECT_EQ(b.mMatch.GetLevel().mLevelsStarted, 4);
         }},
        {"44: zoom stays off", {.version = 44},
         [](Board& b) {
             EXPECT_EQ(b.mMatch.GetZoomState().mZoom, 0.0f);
             EXPECT_FALSE(b.mMatch.GetZoomState().mZoomRequested);
             EXPECT_TRUE(b.mMatch.GetLevel().mLevelBeatenBefore);
         }},
        {"45: zoom read", {.version = 45, .zoomActive = true},
         [](Board& b) {
             EXPECT_EQ(b.mMatch.GetZoomState().mZoom, 0.75f);
             EXPECT_EQ(b.mMatch.GetZoomState().mZoomFrames, 20);
             EXPECT_TRUE(b.mMatch.GetZoomState().mZoomRequested);
         }},
        {"52: duel block passed over", {.version = 52, .duel = true, .stepCounter = 42},
         [](Board& b) { EXPECT_EQ(b.mMatch.GetLevel().mStepCounter, 42); }},
        {"52: result counts as shown", {.version = 52, .rulesState = RulesLevelOver, .resultKind = 3},
         [](Board& b) {
             EXPECT_EQ(b.mEndLevelDialog->mResultKind, EndLevelResult::LifeLost);
             EXPECT_NE(b.mEndLevelDialog->mWidgetManager, nullptr);
         }},
        {"53: result not shown", {.version = 53, .rulesState = RulesLevelOver, .resultKind = 5},
         [](Board& b) {
             EXPECT_EQ(b.mEndLevelDialog->mResultKind, EndLevelResult::LevelPassed);
             EXPECT_EQ(b.mEndLevelDialog->mWidgetManager, nullptr);
         }},
        {"53: result shown", {.version = 53, .rulesState = RulesLevelOver, .resultShown = true},
         [](Board& b) { EXPECT_NE(b.mEndLevelDialog->mWidgetManager, nullptr); }},
        {"60: no slot machine bit", {.version = 60, .slotMachine = true},
         [](Board& b) { EXPECT_EQ(b.mSlotMachineDialog->mWidgetManager, nullptr); }},
        {"61: slot machine shown", {.version = 61, .slotMachine = true},
         [](Board& b) {
             const MatchWheel& wheel = b.mMatch.GetWheel();
             const SlotMachineDialog& dialog = *b.mSlotMachineDialog;
             EXPECT_NE(dialog.mWidgetManager, nullptr);
             EXPECT_EQ(wheel.GetQuadrant(), 2);
             EXPECT_EQ(wheel.GetAngle(), 3.5f);
             EXPECT_EQ(wheel.GetGlows()[21], 30);
             EXPECT_FALSE(wheel.IsSpinOpen());
             EXPECT_EQ(std::make_tuple(dialog.mX, dialog.mY, dialog.mWidth, dialog.mHeight),
                       std::make_tuple(238, 140, 324, 300));
         }},
        {"82: challenge found", {.challenge = 3},
         [&challenge](Board& b) { EXPECT_EQ(b.mMatch.GetLevel().mTrophy.Get(), challenge.Get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateRules* caseRules = nullptr;
        std::unique_ptr<Board> fresh = MakeBoard(&caseRules);
        fresh->mMatch.setup.mode = GameModeDuel;
        fresh->mMatch.zoom.mZoom = 0.3f;
        fresh->mMatch.zoom.mZoomRequested = true;
        const std::vector<std::uint8_t> stream = MakeStream(c.fields);
        SaveFuzzSeed("SavedGame", "version_" + std::to_string(c.fields.version) + "_" +
                                      std::to_string(&c - cases.data()), stream);
        DataSync sync;
        sync.OpenReadMemory(stream.data(), stream.size(), false);
        ASSERT_NO_THROW(fresh->SyncState(sync));
        EXPECT_FALSE(sync.GetReader()->HasBytesLeft(1));
        c.check(*fresh);
        fresh->RemoveChildWidgets();
    }
}

TEST_F(BoardStateTest, BadStreamsFailAndResetTheBoard)
{
    // The stream's own words for what is wrong with it.
    const auto expectRefused = [this](const std::vector<std::uint8_t>& bytes, const std::string& text) {
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        try {
            board->SyncState(sync);
            ADD_FAILURE() << "no exception";
        } catch (const DataReaderException& error) {
            EXPECT_EQ(error.GetText(), text);
        }
    };
    StreamFields missing;
    missing.challenge = 9;
    const std::vector<std::uint8_t> noChallenge = MakeStream(missing);
    expectRefused(noChallenge, "Trophy not found: 9");
    // A level result no results dialog knows (the dialog would show nothing sensible for it).
    StreamFields badResult;
    badResult.version = 53;
    badResult.rulesState = RulesLevelOver;
    badResult.resultKind = 7;
    const std::vector<std::uint8_t> unknownResult = MakeStream(badResult);
    expectRefused(unknownResult, "Bad level result.");
    const std::vector<std::uint8_t> tooNew = [] {
        std::vector<std::uint8_t> bytes = MakeStream({});
        bytes[0] = 83;
        return bytes;
    }();
    const std::vector<std::uint8_t> good = MakeStream({});
    const std::vector<std::uint8_t> shortStream(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    for (const std::vector<std::uint8_t>* bytes : {&noChallenge, &unknownResult, &tooNew, &shortStream}) {
        ASSERT_TRUE(board->LoadLevel("levels/_pegs.dat"));
        board->mMatch.level.mStepCounter = 55;
        EXPECT_FALSE(board->LoadGameFromBuffer(BufferOf(*bytes)));
        EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty());
        EXPECT_TRUE(board->mMatch.GetLevel().mLevelPath.empty());
        EXPECT_EQ(rules->calls.back(), "Reset full");
    }
}

TEST_F(BoardStateTest, SavesGoToTheFileOfTheMode)
{
    ASSERT_TRUE(board->LoadLevel("levels/_pegs.dat"));
    host.profileId = 4;
    board->mMatch.level.mGameMode = GameModeAdventure;
    board->SaveGame(); // no profile: nothing
    EXPECT_FALSE(std::filesystem::exists("userdata"));

    host.profile = true;
    const std::vector<std::pair<int, const char*>> files = {
        {GameModeAdventure, "userdata/stage4.sav"},
        {GameModeQuickPlay, "userdata/arcade4.sav"},
        {GameModeDuel, "userdata/duel4.sav"},
        {GameModeChallenge, "userdata/trophy4.sav"},
        {GameModeNone, nullptr},
        {GameModeReplayBrowsing, nullptr},
        {GameModeDemonstration, nullptr},
    };
    for (const auto& [mode, file] : files) {
        SCOPED_TRACE(mode);
        board->mMatch.level.mGameMode = mode;
        BoardTestSeam::FlowOf(*board).mLevelCompletePending = true;
        board->SaveGame();
        EXPECT_FALSE(board->GetFlow().mLevelCompletePending);
        if (file == nullptr)
            continue;
        Buffer saved;
        ASSERT_TRUE(AppInstance->ReadBufferFromFile(file, saved));
        EXPECT_EQ(std::vector<std::uint8_t>(saved.GetData(), saved.GetData() + saved.GetDataLength()),
                  BytesOf(*board->CaptureReplaySnapshot()));
    }
    // Only the four saved games: no temporary file is left behind.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("userdata"))
        ++count;
    EXPECT_EQ(count, 4);
}

TEST_F(BoardStateTest, WhatCountsAsAGameInProgress)
{
    struct Case {
        int mode;
        bool profile;
        int score0;
        int score1;
        int challengeLevel;
        bool expected;
    };
    const std::vector<Case> cases = {
        {GameModeAdventure, true, 0, 0, 0, true},      {GameModeAdventure, false, 100, 0, 0, false},
        {GameModeQuickPlay, true, 0, 0, 0, false},     {GameModeQuickPlay, true, 1, 0, 0, true},
        {GameModeChallenge, true, 0, 0, 0, false},     {GameModeChallenge, true, 0, 0, 1, true},
        {GameModeChallenge, true, 5, 0, 0, true},      {GameModeDuel, true, 0, 0, 0, false},
        {GameModeDuel, true, 0, 7, 0, true},           {GameModeDemonstration, true, 9, 9, 0, false},
        {GameModeReplayBrowsing, true, 9, 9, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " score " << c.score0 << "/" << c.score1);
        host.profile = c.profile;
        board->mMatch.level.mGameMode = c.mode;
        rules->mPlayers.mScores = {c.score0, c.score1};
        board->mMatch.level.mChallengeLevel = c.challengeLevel;
        EXPECT_EQ(board->HasGameInProgress(), c.expected);
    }

    // At the level's end only a challenge run that goes on counts.
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    RulesTestSeam::FlowOf(*rules).mState = RulesLevelOver;
    host.profile = true;
    for (int kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        board->mMatch.level.mLevelResult = static_cast<EndLevelResult>(kind);
        board->mMatch.level.mGameMode = GameModeChallenge;
        board->mMatch.level.mTrophy = challenge;
        EXPECT_EQ(board->HasGameInProgress(), kind == 0 || kind == 3 || kind == 4 || kind == 5);
        board->mMatch.level.mTrophy = nullptr;
        EXPECT_FALSE(board->HasGameInProgress());
        board->mMatch.level.mGameMode = GameModeAdventure;
        EXPECT_FALSE(board->HasGameInProgress());
    }
}

TEST_F(BoardStateTest, AdventureSavedBeforeTheFirstShotRestartsTheOpening)
{
    ASSERT_TRUE(board->LoadLevel("levels/_pegs.dat"));
    board->mMatch.level.mGameMode = GameModeAdventure;
    board->mMatch.LoadBallIntoGun(false);
    for (int shots : {0, 1}) {
        SCOPED_TRACE(shots);
        rules->stats.mShots = shots;
        const std::vector<std::uint8_t> saved = BytesOf(*board->CaptureReplaySnapshot());
        SaveFuzzSeed("SavedGame", "adventure_" + std::to_string(shots), saved);
        StateRules* freshRules = nullptr;
        std::unique_ptr<Board> fresh = MakeBoard(&freshRules);
        fresh->mMatch.level.mLevelsSinceResume = 5;
        fresh->mMatch.GetTitleCurve(0).time = 0.5;
        ASSERT_TRUE(fresh->LoadGameFromBuffer(BufferOf(saved)));
        EXPECT_EQ(fresh->mMatch.GetWorld().GetObjects().size(), board->mMatch.GetWorld().GetObjects().size());
        const bool restarted = shots == 0;
        EXPECT_EQ(freshRules->calls.back() == "StartResumedLevel", restarted);
        EXPECT_EQ(fresh->mMatch.GetLevel().mLevelsSinceResume, restarted ? 1 : 5);
        EXPECT_EQ(fresh->mMatch.GetWorld().GetGun()->HasLoadedBall(), !restarted);
        if (restarted) {
            EXPECT_EQ(fresh->mMatch.GetTitleCurve(0).time, 0.0);
        }
    }
}

TEST_F(BoardStateTest, AGameSavedWhileChoosingCharactersAsksAgain)
{
    ASSERT_TRUE(board->LoadLevel("levels/_pegs.dat"));
    board->mMatch.level.mGameMode = GameModeQuickPlay;
    RulesTestSeam::FlowOf(*rules).mState = RulesWaitForDialogs;
    const std::vector<std::uint8_t> saved = BytesOf(*board->CaptureReplaySnapshot());
    StateRules* freshRules = nullptr;
    std::unique_ptr<Board> fresh = MakeBoard(&freshRules);
    ASSERT_EQ(app.GetDialog(CharacterDialogId), nullptr);
    ASSERT_TRUE(fresh->LoadGameFromBuffer(BufferOf(saved)));
    EXPECT_NE(app.GetDialog(CharacterDialogId), nullptr);
    EXPECT_TRUE(fresh->mMatch.GetDialogs().boardDialogUp);
    app.CloseDialogById(CharacterDialogId);
}

TEST_F(BoardStateTest, LevelStatsAreCommittedOncePerLevel)
{
    struct Case {
        bool duel;
        int shots;
        int mode;
        bool committed;
    };
    const std::vector<Case> cases = {
        {false, 1, GameModeQuickPlay, true},
        {true, 1, GameModeDuel, false},
        {false, 0, GameModeQuickPlay, false},
        {false, 1, GameModeDemonstration, false},
    };
    for (const Case& c : cases) {
        host.records.clear();
        board->mMatch.level.mStatsCommitted = false;
        rules->mPlayers.mDuel = c.duel;
        rules->stats.mShots = c.shots;
        board->mMatch.level.mGameMode = c.mode;
        host.gameMode = c.mode;
        board->CommitLevelStats();
        board->CommitLevelStats();
        const std::vector<std::string> expected =
            c.committed ? std::vector<std::string>{"AddLevelStats " + std::to_string(c.mode) + " 1"}
                        : std::vector<std::string>{};
        EXPECT_EQ(host.records, expected);
    }
}

} // namespace
} // namespace Kova::Test
