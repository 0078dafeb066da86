// The rules in the board's state stream on a real board with a level of
// data/: the stream read into a fresh board writes the same bytes at every
// sub-step of a level's shot, a game saved in the middle of a shot goes on to
// the same end, and a shot replayed from its snapshot and ball track puts
// every ball where it was.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/match/MatchDriver.h"
#include "game/physics/Ball.h"
#include "game/content/Edition.h"
#include "game/board/CurrentBoard.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/rules/CharacterMgr.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/ScriptedPlay.h"
#include "tests/support/ScriptedWorld.h"
#include "tests/support/SyncBytes.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace Kova::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float DegreesToRadians = 3.14159265f / 180;

Bytes Capture(Board& board)
{
    const std::unique_ptr<DataWriter> snapshot = board.CaptureReplaySnapshot();
    return {snapshot->GetData(), snapshot->GetData() + snapshot->GetDataLength()};
}

LogicMgr& RulesOf(Board& board)
{
    return static_cast<LogicMgr&>(board.mMatch.GetRules());
}

// A board of its own that a stream is read into, with characters when the
// harness's board has them.
struct FreshBoard {
    explicit FreshBoard(RulesHarness& harness) : previous(GetCurrentBoard())
    {
        harness.host.characterMgr = harness.board->mMatch.GetCharacters() != nullptr ? &characters : nullptr;
        board = std::make_unique<Board>(harness.host);
        harness.host.characterMgr = nullptr;
        SetCurrentBoard(board.get());
    }
    ~FreshBoard()
    {
        board.reset();
        SetCurrentBoard(previous);
    }
    bool Read(const Bytes& bytes)
    {
        DataWriter snapshot;
        snapshot.OpenMemory(bytes.size());
        snapshot.WriteBytes(bytes.data(), bytes.size());
        return board->RestoreReplaySnapshot(&snapshot, false);
    }

    Board* previous;
    CharacterMgr characters{nullptr};
    std::unique_ptr<Board> board;
};

// A match with no board that a stream is read into, with characters when the
// harness's board has them.
struct FreshMatch {
    explicit FreshMatch(RulesHarness& harness)
    {
        harness.host.characterMgr = harness.board->mMatch.GetCharacters() != nullptr ? &characters : nullptr;
        driver = std::make_unique<MatchDriver>(harness.host);
        harness.host.characterMgr = nullptr;
    }
    bool Read(const Bytes& bytes)
    {
        DataWriter snapshot;
        snapshot.OpenMemory(bytes.size());
        snapshot.WriteBytes(bytes.data(), bytes.size());
        return driver->GetMatch().RestoreSnapshot(snapshot, false);
    }
    Bytes Capture()
    {
        const std::unique_ptr<DataWriter> snapshot = driver->GetMatch().CaptureSnapshot();
        return {snapshot->GetData(), snapshot->GetData() + snapshot->GetDataLength()};
    }

    CharacterMgr characters{nullptr};
    std::unique_ptr<MatchDriver> driver;
};

// The harness on the data level, with a character manager in the stream.
struct Level {
    Level()
    {
        harness.board->mMatch.SetCharacters(&characters);
        loaded = harness.LoadDataLevel("levels/first_light.dat");
    }
    virtual ~Level() { harness.board->mMatch.SetCharacters(nullptr); }

    // Aims and clicks once the ball is in the launcher.
    bool Fire(float degrees)
    {
        LogicMgr& logic = harness.Logic();
        for (int i = 0; i < 400 && (logic.GetFlow().mState != RulesAiming || logic.GetAim().mLoadDelay != 0); ++i)
            Step();
        if (logic.GetFlow().mState != RulesAiming)
            return false;
        RulesTestSeam::AimOf(logic).mAimAngle = degrees * DegreesToRadians;
        Press(logic, 320, 300, 1);
        return true;
    }
    virtual void Step() { harness.Step(); }

    RulesHarness harness;
    CharacterMgr characters{nullptr};
    bool loaded = false;
};

// Steps and round-trips the state after each sub-step.
struct RoundTripLevel : Level {
    void Step() override
    {
        harness.Step();
        Check();
    }
    void Check()
    {
        const Bytes written = Capture(*harness.board);
        FreshBoard fresh(harness);
        ASSERT_TRUE(fresh.Read(written)) << "state " << harness.Logic().GetFlow().mState;
        const Bytes again = Capture(*fresh.board);
        if (again != written)
            ++mismatches[harness.Logic().GetFlow().mState];
        // The same bytes read into a match with no board.
        FreshMatch windowless(harness);
        ASSERT_TRUE(windowless.Read(written)) << "state " << harness.Logic().GetFlow().mState;
        if (windowless.Capture() != written)
            ++windowlessMismatches[harness.Logic().GetFlow().mState];
        // The rules' own stream of the first sub-step in each state seeds its fuzz target.
        if (statesSeen.insert(harness.Logic().GetFlow().mState).second) {
            const Bytes rules = WriteBytes(StreamVersion, [&](DataSync& s) { harness.Logic().Sync(s); });
            SaveFuzzSeed("RulesStream", "level_state" + std::to_string(harness.Logic().GetFlow().mState), StreamVersion, rules);
        }
    }
    std::map<int, int> mismatches;
    std::map<int, int> windowlessMismatches;
    std::set<int> statesSeen;
};

TEST(RulesStream, EverySubStepOfALevelRoundTripsByteExactly)
{
    RoundTripLevel level;
    ASSERT_TRUE(level.loaded);
    LogicMgr& logic = level.harness.Logic();
    level.harness.board->mMatch.FinishTitleCurves();
    for (int i = 0; i < 2000 && logic.GetFlow().mState != RulesAiming; ++i)
        level.Step();
    ASSERT_EQ(logic.GetFlow().mState, RulesAiming);
    // A ball that touches nothing on its way out: the coin is thrown.
    level.harness.PlaceBall(3, 480, 0, 2);
    for (int i = 0; i < 3000 && logic.GetFlow().mState != RulesAiming; ++i)
        level.Step();
    ASSERT_EQ(logic.GetFlow().mState, RulesAiming);
    // The last ball: the turn's end ends the level (a free ball won on the way is shot too).
    logic.mPlayers.mBallsLeft[0] = 1;
    ASSERT_TRUE(level.Fire(280));
    for (int i = 0; i < 8000 && logic.GetFlow().mState != RulesLevelOver; ++i) {
        if (logic.GetFlow().mState == RulesAiming && logic.GetAim().mLoadDelay == 0) {
            ASSERT_TRUE(level.Fire(280));
        }
        level.Step();
    }
    ASSERT_EQ(logic.GetFlow().mState, RulesLevelOver);
    for (int i = 0; i < 50; ++i)
        level.Step();

    for (int state : {RulesLevelIntro, RulesAiming, RulesBallInPlay, RulesShotEnd, RulesCoinFlip, RulesTurnEnd,
                      RulesLevelOver})
        EXPECT_TRUE(level.statesSeen.count(state)) << state;
    EXPECT_TRUE(level.mismatches.empty()) << "first mismatch in state " << level.mismatches.begin()->first;
    EXPECT_TRUE(level.windowlessMismatches.empty())
        << "first mismatch without a board in state " << level.windowlessMismatches.begin()->first;
}

TEST(RulesStream, AScriptedDuelRoundTripsBetweenUpdates)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.StartDataLevel("levels/lantern_row.dat", GameModeDuel));
    ScriptedPlay play(harness);
    InputScript script;
    constexpr int Period = 240;
    for (int click = 0; click < 80; ++click) {
        const int t = 300 + click * Period;
        const int x = 150 + (click * 97) % 500;
        script.push_back({t, InputKind::Move, x, 350});
        script.push_back({t + 2, InputKind::LeftDown, x, 350});
        script.push_back({t + 4, InputKind::LeftUp, x, 350});
    }
    LogicMgr& logic = harness.Logic();
    int checked = 0;
    std::map<int, int> mismatches;
    std::map<int, int> windowlessMismatches;
    std::set<int> statesSeen;
    auto roundTrip = [&](int subStep) {
        // Every update of the first shot of each player, then every 25th.
        if (logic.GetLevel().mPlayerStats[0].mShots + logic.GetLevel().mPlayerStats[1].mShots > 2 && subStep % 25 != 0)
            return;
        const Bytes written = Capture(*harness.board);
        FreshBoard fresh(harness);
        if (!fresh.Read(written) || Capture(*fresh.board) != written)
            ++mismatches[logic.GetFlow().mState];
        statesSeen.insert(logic.GetFlow().mState);
        ++checked;
    };
    play.onUpdate = [&](ScriptedPlay&, int subStep) { roundTrip(subStep); };
    const PlayOutcome outcome = play.Play(script, 30000);
    EXPECT_GE(outcome.levelOverSubStep, 0) << "the duel did not end";
    for (int i = 1; i <= 100; ++i) {
        harness.Step();
        roundTrip(i * 25);
    }
    EXPECT_GT(checked, 500);
    for (int state : {RulesLevelIntro, RulesAiming, RulesBallInPlay, RulesShotEnd, RulesTurnEnd, RulesLevelOver})
        EXPECT_TRUE(statesSeen.count(state)) << state;
    EXPECT_TRUE(mismatches.empty()) << "first mismatch in state " << mismatches.begin()->first;
}

TEST(RulesStream, AMidShotStateReadsBackFieldByField)
{
    Level level;
    ASSERT_TRUE(level.loaded);
    LogicMgr& live = level.harness.Logic();
    live.SkipIntro();
    ASSERT_TRUE(level.Fire(300));
    for (int i = 0; i < 2000 && (live.GetFlow().mState != RulesBallInPlay || live.GetShot().mPegsHitThisShot < 3); ++i)
        level.Step();
    ASSERT_GE(live.GetShot().mPegsHitThisShot, 3);

    FreshBoard fresh(level.harness);
    ASSERT_TRUE(fresh.Read(Capture(*level.harness.board)));
    const LogicMgr& read = RulesOf(*fresh.board);
    EXPECT_EQ(std::tie(read.GetFlow().mState, read.GetFlow().mStateSteps, read.mPlayers.mCurPlayer, read.GetLevel().mMultiplier, read.GetShot().mShotScore,
                       read.GetShot().mShotPegPoints, read.GetShot().mPegsHitThisShot, read.GetShot().mShotRandomA, read.GetShot().mShotRandomB,
                       read.GetShot().mBallInPlayTicks, read.GetLevel().mProgress, read.GetLevel().mLastStyleTick, read.GetLevel().mPegsHitInLevel),
              std::tie(live.GetFlow().mState, live.GetFlow().mStateSteps, live.mPlayers.mCurPlayer, live.GetLevel().mMultiplier, live.GetShot().mShotScore,
                       live.GetShot().mShotPegPoints, live.GetShot().mPegsHitThisShot, live.GetShot().mShotRandomA, live.GetShot().mShotRandomB,
                       live.GetShot().mBallInPlayTicks, live.GetLevel().mProgress, live.GetLevel().mLastStyleTick, live.GetLevel().mPegsHitInLevel));
    EXPECT_EQ(std::tie(read.GetShot().mOrangeHitThisShot, read.GetAim().mFireCocked, read.GetFlow().mFever, read.GetFlow().mSlowMotionAllowed,
                       read.GetShot().mHadContact, read.GetShot().mHitFarFromAim, read.GetShot().mHitBeyondGuide, read.GetLevel().mCheerDone),
              std::tie(live.GetShot().mOrangeHitThisShot, live.GetAim().mFireCocked, live.GetFlow().mFever, live.GetFlow().mSlowMotionAllowed,
                       live.GetShot().mHadContact, live.GetShot().mHitFarFromAim, live.GetShot().mHitBeyondGuide, live.GetLevel().mCheerDone));
    EXPECT_EQ(std::tie(read.GetAim().mAimAngle, read.GetAim().mAssistAngle, read.GetShot().mBallX, read.GetShot().mBallY, read.GetLevel().mLastClearX),
              std::tie(live.GetAim().mAimAngle, live.GetAim().mAssistAngle, live.GetShot().mBallX, live.GetShot().mBallY, live.GetLevel().mLastClearX));
    EXPECT_EQ(read.mPlayers.mScores, live.mPlayers.mScores);
    EXPECT_EQ(read.mPlayers.mBallsLeft, live.mPlayers.mBallsLeft);
    EXPECT_EQ(read.mPlayers.mPlayerNames, live.mPlayers.mPlayerNames);
    EXPECT_EQ(read.mPlayers.mPlayerPowers, live.mPlayers.mPlayerPowers);
    EXPECT_EQ(read.GetPowers().mPowerTurns, live.GetPowers().mPowerTurns);
    EXPECT_EQ(read.mSetup.mStyleShotsLeft, live.mSetup.mStyleShotsLeft);
    EXPECT_EQ(read.GetLevel().mStyleShotCounts, live.GetLevel().mStyleShotCounts);
    EXPECT_EQ(read.GetShot().mShotHits.size(), live.GetShot().mShotHits.size());
    EXPECT_EQ(read.GetLevel().mPlayerStats[0].mShots, live.GetLevel().mPlayerStats[0].mShots);
    EXPECT_EQ(read.GetPresentation().mStatusText, live.GetPresentation().mStatusText);
    // The pegs: the same ones by their place in the level, in the same roles.
    ASSERT_EQ(read.GetLevel().mLevelPegs.size(), live.GetLevel().mLevelPegs.size());
    auto places = [](const auto& pegs) {
        std::vector<std::tuple<float, float, int, bool>> out;
        for (const RefPtr<PhysObj>& peg : pegs)
            out.emplace_back(peg->GetCenterX(), peg->GetCenterY(), peg->mPegInfo->mPegType, peg->mPegInfo->mHit);
        return out;
    };
    EXPECT_EQ(places(read.GetLevel().mLevelPegs), places(live.GetLevel().mLevelPegs));
    EXPECT_EQ(places(read.GetLevel().mHitPegs), places(live.GetLevel().mHitPegs));
    EXPECT_EQ(places(read.GetLevel().mOrangePegs), places(live.GetLevel().mOrangePegs));
    EXPECT_EQ(places(read.GetLevel().mOtherPegs), places(live.GetLevel().mOtherPegs));
    ASSERT_EQ(static_cast<bool>(read.GetLevel().mPurplePeg), static_cast<bool>(live.GetLevel().mPurplePeg));
    if (live.GetLevel().mPurplePeg) {
        EXPECT_EQ(read.GetLevel().mPurplePeg->GetCenterX(), live.GetLevel().mPurplePeg->GetCenterX());
    }
    ASSERT_EQ(fresh.board->mMatch.GetWorld().GetBalls().size(), level.harness.board->mMatch.GetWorld().GetBalls().size());
    EXPECT_EQ(fresh.board->mMatch.GetWorld().GetBalls().front()->mPos.x, level.harness.board->mMatch.GetWorld().GetBalls().front()->mPos.x);
}

// What a run ends with: the final state stream and the scores.
struct Outcome {
    Bytes state;
    int score = 0;
    int lastShotScore = 0;
    int orangesLeft = 0;
};

constexpr std::uint32_t ContinueSeed = 77;

Outcome RunToTheEnd(Level& level, int steps)
{
    SeedRandomNumbers(ContinueSeed);
    LogicMgr& logic = level.harness.Logic();
    for (int i = 0; i < steps; ++i) {
        level.Step();
        // No ball comes back: the turn's end ends the level.
        if (logic.GetFlow().mState == RulesTurnEnd)
            logic.mPlayers.mBallsLeft[0] = 0;
    }
    return {Capture(*level.harness.board), logic.mPlayers.mScores[0], level.harness.board->mMatch.GetReplay().lastShotScore,
            logic.GetOrangePegsLeft()};
}

TEST(RulesStream, AGameSavedMidShotGoesOnToTheSameEnd)
{
    constexpr int StepsAfterSave = 1500;
    Bytes saved;
    Outcome uninterrupted;
    {
        Level level;
        ASSERT_TRUE(level.loaded);
        LogicMgr& logic = level.harness.Logic();
        logic.SkipIntro();
        ASSERT_TRUE(level.Fire(285));
        ASSERT_TRUE(level.harness.RunUntilState(RulesBallInPlay, 20));
        level.harness.Run(90);
        ASSERT_EQ(logic.GetFlow().mState, RulesBallInPlay);
        saved = Capture(*level.harness.board);
        uninterrupted = RunToTheEnd(level, StepsAfterSave);
        ASSERT_EQ(logic.GetFlow().mState, RulesLevelOver) << "the run reaches the level's end";
    }
    Level resumed;
    Buffer buffer;
    buffer.SetData(saved.data(), saved.size());
    ASSERT_TRUE(resumed.harness.board->LoadGameFromBuffer(buffer));
    const Outcome continued = RunToTheEnd(resumed, StepsAfterSave);
    EXPECT_EQ(continued.score, uninterrupted.score);
    EXPECT_EQ(continued.lastShotScore, uninterrupted.lastShotScore);
    EXPECT_EQ(continued.orangesLeft, uninterrupted.orangesLeft);
    EXPECT_TRUE(continued.state == uninterrupted.state) << "the final state streams differ";
}

// ---- Replays --------------------------------------------------------------------------

// Every ball's place after each sub-step of a shot, by the rules' sub-step and ball id.
using Places = std::map<std::pair<int, int>, std::array<float, 4>>;

Places PlacesOf(const std::vector<BallTrackRecord>& track)
{
    Places places;
    for (const BallTrackRecord& r : track)
        places[{r.tick, r.ballId}] = {r.x, r.y, r.vx, r.vy};
    return places;
}

void Note(Places& places, RulesHarness& harness)
{
    for (const RefPtr<Ball>& ball : harness.board->mMatch.GetWorld().GetBalls())
        places[{harness.Logic().GetFlow().mStateSteps, ball->mBallId}] = {ball->mPos.x, ball->mPos.y, ball->mVel.x,
                                                                 ball->mVel.y};
}

// One sub-step as the harness runs it, checking after the rules' update that
// every ball stands on its track record. Counts the balls checked and misplaced.
std::pair<int, int> ReplayStep(RulesHarness& harness, const Places& track)
{
    Board& board = *harness.board;
    board.mMatch.BeginSubStep();
    board.mMatch.StepRules();
    int checked = 0;
    int misplaced = 0;
    // A sub-step that slow motion skips runs neither the rules' ball step nor the physics.
    if (harness.Logic().GetFlow().mState == RulesBallInPlay && !board.mMatch.GetSlowMotion().mSkipPhysics) {
        for (const RefPtr<Ball>& ball : board.mMatch.GetWorld().GetBalls()) {
            const auto record = track.find({harness.Logic().GetFlow().mStateSteps, ball->mBallId});
            if (record != track.end()) {
                const bool off = record->second != std::array<float, 4>{ball->mPos.x, ball->mPos.y, ball->mVel.x,
                                                                     ball->mVel.y};
                misplaced += off;
                ++checked;
            }
        }
    }
    if (harness.Logic().GetFlow().mState != RulesZenSearch)
        board.mMatch.StepPhysics(false);
    board.mMatch.EndSubStep();
    return {checked, misplaced};
}

struct ReplayResult {
    int checkedOnTrack = 0;
    int misplacedOnTrack = 0;
    int differentAfterStep = 0;
    int comparedAfterTrack = 0;
    int shotScore = 0;
};

// Plays the newest snapshot with its track and compares with the live shot.
ReplayResult Replay(RulesHarness& harness, const std::vector<BallTrackRecord>& track, const Places& live)
{
    ReplayResult result;
    harness.board->PlayReplaySnapshot(-1);
    LogicMgr& logic = harness.Logic();
    EXPECT_TRUE(logic.mSetup.mReplay);
    const int lastTick = track.empty() ? 0 : track.back().tick;
    const Places recorded = PlacesOf(track);
    bool inPlay = false;
    for (int i = 0; i < 40000; ++i) {
        const auto [checked, misplaced] = ReplayStep(harness, recorded);
        result.checkedOnTrack += checked;
        result.misplacedOnTrack += misplaced;
        if (logic.GetFlow().mState == RulesBallInPlay) {
            inPlay = true;
            for (const RefPtr<Ball>& ball : harness.board->mMatch.GetWorld().GetBalls()) {
                const auto found = live.find({logic.GetFlow().mStateSteps, ball->mBallId});
                const std::array<float, 4> now = {ball->mPos.x, ball->mPos.y, ball->mVel.x, ball->mVel.y};
                if (found == live.end() || found->second != now)
                    ++result.differentAfterStep;
                else if (logic.GetFlow().mStateSteps > lastTick)
                    ++result.comparedAfterTrack;
            }
        } else if (inPlay) {
            break;
        }
    }
    EXPECT_TRUE(inPlay) << "the replay never put a ball in play";
    result.shotScore = harness.board->mMatch.GetReplay().lastShotScore;
    return result;
}

TEST(RulesStream, AShotReplayedFromItsTrackPutsEveryBallWhereItWas)
{
    Level level;
    ASSERT_TRUE(level.loaded);
    RulesHarness& harness = level.harness;
    LogicMgr& logic = harness.Logic();
    logic.SkipIntro();
    ASSERT_TRUE(level.Fire(290));
    Places live;
    for (int i = 0; i < 8000 && logic.GetFlow().mState != RulesShotEnd; ++i) {
        level.Step();
        if (logic.GetFlow().mState == RulesBallInPlay)
            Note(live, harness);
    }
    ASSERT_EQ(logic.GetFlow().mState, RulesShotEnd);
    const int shotScore = harness.board->mMatch.GetReplay().lastShotScore;
    std::vector<BallTrackRecord> track = logic.GetShot().mBallTrack;
    ASSERT_GT(track.size(), 100u);
    const DataWriter& newest = *harness.board->mMatch.GetReplay().snapshots.back();
    const Bytes snapshot(newest.GetData(), newest.GetData() + newest.GetDataLength());
    // The snapshot's state stream then its track: the track alone seeds its fuzz target.
    {
        DataSync sync;
        DataReader& reader = sync.OpenReadMemory(snapshot.data(), snapshot.size(), false);
        FreshBoard fresh(harness);
        fresh.board->SyncState(sync);
        Bytes rest;
        while (reader.HasBytesLeft(1))
            rest.push_back(reader.ReadByte());
        SaveFuzzSeed("BallTrack", "shot", StreamVersion, rest);
    }
    EXPECT_TRUE(std::all_of(track.begin(), track.end(), [](const BallTrackRecord& r) { return r.written; }))
        << "the shot's end put its track into the snapshot";

    const ReplayResult replay = Replay(harness, track, live);
    EXPECT_EQ(replay.checkedOnTrack, static_cast<int>(track.size()));
    EXPECT_EQ(replay.misplacedOnTrack, 0);
    EXPECT_EQ(replay.differentAfterStep, 0);
    EXPECT_EQ(replay.shotScore, shotScore);
}

TEST(RulesStream, AShotWrittenToAReplayFileAndReadBackEndsAsTheLiveShotDid)
{
    Level level;
    ASSERT_TRUE(level.loaded);
    RulesHarness& harness = level.harness;
    LogicMgr& logic = harness.Logic();
    Board& board = *harness.board;
    logic.SkipIntro();
    ASSERT_TRUE(level.Fire(300));
    // Saved while the ball is in play: the writer adds the shot's track so far.
    ASSERT_TRUE(harness.RunUntilState(RulesBallInPlay, 20));
    harness.Run(60);
    const Bytes file = board.mMatch.WriteReplayFile(-1, false);
    SaveFuzzSeed("ReplayFile", "shot_in_play", file);
    ASSERT_TRUE(harness.RunUntilState(RulesShotEnd, 8000));
    const std::string liveEnd = HashPhysicsState(board.mMatch.GetWorld().GetObjects(), *board.mMatch.GetWorld().GetGun());
    const int liveScore = board.mMatch.GetReplay().lastShotScore;

    // As the browser plays it: the file's snapshots replace the store.
    Buffer buffer;
    buffer.SetData(file.data(), file.size());
    ASSERT_TRUE(board.ReadReplayBuffer(buffer));
    ASSERT_EQ(board.mMatch.GetReplay().snapshots.size(), 1u);
    board.PlayReplaySnapshot(0);
    ASSERT_TRUE(logic.mSetup.mReplay);
    ASSERT_TRUE(harness.RunUntilState(RulesBallInPlay, 200));
    ASSERT_TRUE(harness.RunUntilState(RulesShotEnd, 8000));
    EXPECT_EQ(HashPhysicsState(board.mMatch.GetWorld().GetObjects(), *board.mMatch.GetWorld().GetGun()), liveEnd);
    EXPECT_EQ(board.mMatch.GetReplay().lastShotScore, liveScore);
}

TEST(RulesStream, ARecordingStopsAtItsCapacityAndTheReplayGoesOnByPhysics)
{
    Level level;
    ASSERT_TRUE(level.loaded);
    RulesHarness& harness = level.harness;
    LogicMgr& logic = harness.Logic();
    logic.SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000));
    // A fixture shot of many balls fills the track long before the shot ends.
    constexpr int BallCount = 100;
    for (int i = 0; i < BallCount; ++i)
        harness.PlaceBall(15.0f + (i % 50) * 12.0f, 15.0f + (i / 50) * 25.0f, 0.5f - (i % 5) * 0.25f, 0);
    RulesTestSeam::ShotOf(logic).mBallTrack.clear();
    RulesTestSeam::ShotOf(logic).mInputEvents.clear();
    harness.board->AddReplaySnapshot();
    Places live;
    for (int i = 0; i < 8000 && logic.GetFlow().mState == RulesBallInPlay; ++i) {
        level.Step();
        if (logic.GetFlow().mState == RulesBallInPlay)
            Note(live, harness);
    }
    ASSERT_NE(logic.GetFlow().mState, RulesBallInPlay);
    const std::vector<BallTrackRecord> track = logic.GetShot().mBallTrack;
    ASSERT_EQ(track.size(), static_cast<std::size_t>(LogicMgr::BallTrackCapacity)) << live.rbegin()->first.first;
    ASSERT_GT(live.rbegin()->first.first, track.back().tick + 10) << "the shot outlasts its recording";

    const ReplayResult replay = Replay(harness, track, live);
    EXPECT_EQ(replay.checkedOnTrack, static_cast<int>(track.size()));
    EXPECT_EQ(replay.misplacedOnTrack, 0);
    EXPECT_EQ(replay.differentAfterStep, 0);
    EXPECT_GT(replay.comparedAfterTrack, 0) << "balls moved on by physics after the last record";
}

} // namespace
} // namespace Kova::Test
