// Every character power through save and replay, on a real board with a level
// of data/: a shot whose ball hits a green peg of a character with the power.
// In the middle of the shot the board's state stream read into a fresh board
// writes the same bytes again, and the shot replayed from its snapshot and
// ball track, with the global random numbers moved on, ends the same way:
// chance during a shot comes only from the shot's stored numbers.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/match/MatchWheel.h"
#include "game/physics/Ball.h"
#include "game/board/CurrentBoard.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/PowerType.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace Kova::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float DegreesToRadians = 3.14159265f / 180;
constexpr int PressAfterGreen = 20;
constexpr int ReleaseAfterGreen = 60;

Bytes Capture(Board& board)
{
    const std::unique_ptr<DataWriter> snapshot = board.CaptureReplaySnapshot();
    return {snapshot->GetData(), snapshot->GetData() + snapshot->GetDataLength()};
}

// The stream read into a board of its own (with characters of its own) writes the same bytes again.
bool RoundTrips(RulesHarness& harness)
{
    const Bytes written = Capture(*harness.board);
    Board* previous = GetCurrentBoard();
    CharacterMgr characters{nullptr};
    harness.host.characterMgr = &characters;
    auto fresh = std::make_unique<Board>(harness.host);
    harness.host.characterMgr = nullptr;
    SetCurrentBoard(fresh.get());
    DataWriter snapshot;
    snapshot.OpenMemory(written.size());
    snapshot.WriteBytes(written.data(), written.size());
    const bool same = fresh->RestoreReplaySnapshot(&snapshot, false) && Capture(*fresh) == written;
    fresh.reset();
    SetCurrentBoard(previous);
    return same;
}

// How a shot ended, read once its end has committed the points.
struct ShotOutcome {
    int shotScore = 0;
    int lastShotScore = 0;
    int score = 0;
    int ballsLeft = 0;
    int orangesLeft = 0;
    int greensHit = 0;
    std::array<int, PowerTypeCount * LogicMgr::PlayerCount> powerTurns{};
    std::array<int, LogicMgr::PlayerCount> tripleTurns{};
    std::array<int, LogicMgr::PlayerCount> hatTurns{};
    int nextState = 0;

    static ShotOutcome Of(RulesHarness& harness)
    {
        const LogicMgr& logic = harness.Logic();
        return {logic.GetShot().mShotScore,        harness.board->mMatch.GetReplay().lastShotScore, logic.mPlayers.mScores[0],
                logic.mPlayers.mBallsLeft[0],     logic.GetOrangePegsLeft(),     logic.GetShot().mGreensHitThisShot,
                logic.GetPowers().mPowerTurns,       logic.GetPowers().mTripleScoreTurns,       logic.GetPowers().mMagicHatTurns,
                logic.GetFlow().mState};
    }
    auto Tie() const
    {
        return std::tie(shotScore, lastShotScore, score, ballsLeft, orangesLeft, greensHit, powerTurns, tripleTurns,
                        hatTurns, nextState);
    }
    bool operator==(const ShotOutcome& o) const { return Tie() == o.Tie(); }
};

std::ostream& operator<<(std::ostream& out, const ShotOutcome& o)
{
    return out << "shot " << o.shotScore << " last " << o.lastShotScore << " score " << o.score << " balls "
               << o.ballsLeft << " oranges " << o.orangesLeft << " greens " << o.greensHit << " state " << o.nextState;
}

// Every ball's place after the rules' update of a sub-step, by sub-step and ball id.
using Places = std::map<std::pair<int, int>, std::array<float, 4>>;

std::array<float, 4> PlaceOf(const Ball& ball)
{
    return {ball.mPos.x, ball.mPos.y, ball.mVel.x, ball.mVel.y};
}

struct LiveShot {
    ShotOutcome outcome;
    Places places;
    std::vector<BallTrackRecord> track;
    int roundTrips = 0;
    int mismatches = 0;
    int firstMismatchTick = -1;
};

// One rules harness on the data level with the power for both players.
class PowerShot {
public:
    explicit PowerShot(int power) : mPower(power)
    {
        mHarness.board->mMatch.SetCharacters(&mCharacters);
        mLoaded = mHarness.LoadDataLevel("levels/first_light.dat");
        // Turns left from before: the lasting effects act in the shot too (a charged ball, a
        // fireball, the zen search, flippers, ...).
        LogicMgr& logic = mHarness.Logic();
        logic.mPlayers.mPlayerPowers = {power, power};
        logic.PowerTurns(power, 0) = 2;
    }
    ~PowerShot() { mHarness.board->mMatch.SetCharacters(nullptr); }

    bool Loaded() const { return mLoaded; }

    // Fires, then puts the ball right above a green peg; steps until the shot is over,
    // turning the lucky spin's wheel and round-tripping the state stream on the way.
    ::testing::AssertionResult PlayLive(LiveShot& live)
    {
        LogicMgr& logic = mHarness.Logic();
        logic.SkipIntro();
        for (int i = 0; i < 2000 && (logic.GetFlow().mState != RulesAiming || logic.GetAim().mLoadDelay != 0); ++i)
            Step();
        if (logic.GetFlow().mState != RulesAiming)
            return ::testing::AssertionFailure() << "never aiming";
        logic.mPlayers.mPlayerPowers = {mPower, mPower};
        const std::vector<PhysObj*> greens = logic.GetUnhitGreenPegs();
        if (greens.empty())
            return ::testing::AssertionFailure() << "the level has no green peg";
        PhysObj& green = *greens.front();
        mHarness.afterRulesUpdate = [&] {
            if (logic.GetFlow().mState == RulesBallInPlay && !mHarness.board->mMatch.GetSlowMotion().mSkipPhysics)
                for (const RefPtr<Ball>& inPlay : mHarness.board->mMatch.GetWorld().GetBalls())
                    live.places[{logic.GetFlow().mStateSteps, inPlay->mBallId}] = PlaceOf(*inPlay);
        };
        RulesTestSeam::AimOf(logic).mAimAngle = 290 * DegreesToRadians;
        Press(logic, 320, 300, 1);
        for (int i = 0; i < 1000 && (logic.GetFlow().mState != RulesBallInPlay || mHarness.board->mMatch.GetWorld().GetBalls().empty()); ++i)
            Step();
        if (mHarness.board->mMatch.GetWorld().GetBalls().empty())
            return ::testing::AssertionFailure() << "no ball in play";
        // Between two sub-steps, so that the track records the ball where it was put.
        Ball& ball = *mHarness.board->mMatch.GetWorld().GetBalls().front();
        const float gap = green.mShapeKind == ShapeKindStaticCircle ? static_cast<Ball&>(green).mRadius : 10.0f;
        ball.SetPos(green.GetCenterX() + 1, green.GetCenterY() - gap - ball.mRadius - 2);
        ball.SetVelocity(0, 1.5f);

        int stepsAfterGreen = 0;
        for (int i = 0; i < 8000 && logic.GetFlow().mState == RulesBallInPlay; ++i) {
            Step();
            if (logic.GetFlow().mState != RulesBallInPlay)
                break;
            if (logic.GetShot().mGreensHitThisShot == 0)
                continue;
            // The button held for a while: flippers, nudge, the time bomb.
            if (stepsAfterGreen == PressAfterGreen)
                Press(logic, 320, 300, 1);
            else if (stepsAfterGreen == ReleaseAfterGreen)
                Release(logic, 1);
            // Every sub-step of the first fifty after the green, then every tenth.
            if (stepsAfterGreen < 50 || stepsAfterGreen % 10 == 0) {
                ++live.roundTrips;
                if (!RoundTrips(mHarness)) {
                    ++live.mismatches;
                    if (live.firstMismatchTick < 0)
                        live.firstMismatchTick = logic.GetFlow().mStateSteps;
                }
            }
            ++stepsAfterGreen;
        }
        mHarness.afterRulesUpdate = nullptr;
        live.track = logic.GetShot().mBallTrack;
        // The shot's end commits its points.
        for (int i = 0; i < 3000 && logic.GetFlow().mState == RulesShotEnd; ++i)
            Step();
        live.outcome = ShotOutcome::Of(mHarness);
        if (live.outcome.greensHit == 0)
            return ::testing::AssertionFailure() << "the ball hit no green peg";
        return ::testing::AssertionSuccess();
    }

    // Plays the newest snapshot with its track until the replayed shot is over; every
    // ball must stand where the live shot had it after the rules' update of each sub-step.
    ShotOutcome Replay(const Places& live, int& checked, int& misplaced)
    {
        Board& board = *mHarness.board;
        LogicMgr& logic = mHarness.Logic();
        board.PlayReplaySnapshot(-1);
        EXPECT_TRUE(logic.mSetup.mReplay);
        bool inPlay = false;
        for (int i = 0; i < 20000; ++i) {
            board.mMatch.BeginSubStep();
            board.mMatch.StepRules();
            if (logic.GetFlow().mState == RulesBallInPlay && !board.mMatch.GetSlowMotion().mSkipPhysics) {
                // A zen shot's replay runs one sub-step behind its recording.
                const int tick = logic.GetFlow().mStateSteps - (logic.GetShot().mZenThisShot ? 1 : 0);
                for (const RefPtr<Ball>& ball : board.mMatch.GetWorld().GetBalls()) {
                    const auto found = live.find({tick, ball->mBallId});
                    ++checked;
                    if (found == live.end() || found->second != PlaceOf(*ball))
                        ++misplaced;
                }
            }
            if (logic.GetFlow().mState != RulesZenSearch)
                board.mMatch.StepPhysics(false);
            board.mMatch.EndSubStep();
            if (logic.GetFlow().mState == RulesBallInPlay)
                inPlay = true;
            else if (inPlay && logic.GetFlow().mState != RulesShotEnd)
                break;
        }
        EXPECT_TRUE(inPlay) << "the replay never put a ball in play";
        return ShotOutcome::Of(mHarness);
    }

private:
    void Step()
    {
        mHarness.Step();
        // The match's wheel is clicked to a stop at once and runs out (the match holds its
        // sub-steps while it is up).
        MatchWheel& wheel = mHarness.board->mMatch.GetWheel();
        if (!wheel.IsSpinOpen())
            return;
        wheel.FinishSpin();
        while (mHarness.board->mMatch.GetDialogs().slotMachineShown)
            wheel.UpdateSpin(false);
    }

    int mPower;
    RulesHarness mHarness;
    CharacterMgr mCharacters{nullptr};
    bool mLoaded = false;
};

struct PowerRow {
    int power;
    // Replayed sub-steps allowed off the live ball's place: the Spooky Ball's return turns its
    // test ball by the game's random numbers, so at each return the replay differs for one
    // sub-step until the track puts the ball back.
    int misplacedAllowed;
};

const PowerRow Rows[] = {
    {PowerGuide, 0},      {PowerFlippers, 0},    {PowerMultiball, 0},     {PowerPyramid, 0},
    {PowerSpaceBlast, 0}, {PowerSpookyBall, 2},  {PowerZenBall, 0},       {PowerShotExtender, 0},
    {PowerFlowerPower, 0}, {PowerNudge, 0},      {PowerTimeBomb, 0},      {PowerFireball, 0},
    {PowerLuckySpin, 0},  {PowerChainLightning, 0},
};

void PrintTo(const PowerRow& row, std::ostream* out)
{
    *out << GetPowerKeyword(row.power);
}

class PowersStream : public ::testing::TestWithParam<PowerRow> {};

TEST_P(PowersStream, AGreenHitRoundTripsMidShotAndReplaysToTheSameOutcome)
{
    const PowerRow row = GetParam();
    PowerShot shot(row.power);
    ASSERT_TRUE(shot.Loaded());
    LiveShot live;
    ASSERT_TRUE(shot.PlayLive(live));
    EXPECT_GT(live.roundTrips, 0);
    EXPECT_EQ(live.mismatches, 0) << "first at sub-step " << live.firstMismatchTick;
    ASSERT_FALSE(live.track.empty());

    // Global random numbers other than the live shot's: the replay may only use the stored ones.
    SeedRandomNumbers(0xBADC0DE);
    int checked = 0;
    int misplaced = 0;
    const ShotOutcome replayed = shot.Replay(live.places, checked, misplaced);
    EXPECT_EQ(checked, static_cast<int>(live.places.size()));
    EXPECT_LE(misplaced, row.misplacedAllowed);
    EXPECT_EQ(replayed, live.outcome);
}

INSTANTIATE_TEST_SUITE_P(EveryPower, PowersStream, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<PowerRow>& info) {
                             return std::string(GetPowerKeyword(info.param.power));
                         });

} // namespace
} // namespace Kova::Test
