// The rules on a real board with physics: the level intro, a shot's peg hits
// and a level of data/.

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "game/board/InterfaceMgr.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Hole.h"
#include "game/presentation/EffectMgr.h"
#include "game/rules/LightningRod.h"
#include "framework/graphics/Graphics.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/ScriptedWorld.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace Kova::Test {
namespace {

int CountVisiblePegs(LogicMgr& logic)
{
    int count = 0;
    for (const RefPtr<PhysObj>& peg : logic.GetLevel().mLevelPegs)
        count += peg->mVisible ? 1 : 0;
    return count;
}

// The fixture level with the intro skipped, aiming.
void StartFixture(RulesHarness& harness)
{
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
}

std::vector<PhysObj*> PegsOfType(LogicMgr& logic, int type)
{
    std::vector<PhysObj*> pegs;
    for (const RefPtr<PhysObj>& peg : logic.GetLevel().mLevelPegs)
        if (peg->mPegInfo->mPegType == type)
            pegs.push_back(peg.Get());
    return pegs;
}

void Hit(LogicMgr& logic, Ball& ball, PhysObj& peg)
{
    std::vector<BallContact> contacts{{RefPtr<Ball>(&ball), RefPtr<PhysObj>(&peg)}};
    logic.HandleCollisions(contacts);
}

std::vector<int> Awarded(const LogicMgr& logic)
{
    std::vector<int> ids;
    for (std::size_t id = 0; id < logic.GetLevel().mStyleShotCounts.size(); ++id)
        for (int n = 0; n < logic.GetLevel().mStyleShotCounts[id]; ++n)
            ids.push_back(static_cast<int>(id));
    return ids;
}

TEST(LogicMgrHarness, FixtureLevelIntroThenAim)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    LogicMgr& logic = harness.Logic();
    ASSERT_EQ(logic.GetFlow().mState, RulesLevelIntro);
    ASSERT_EQ(logic.GetLevel().mLevelPegs.size(), 100u);
    EXPECT_EQ(logic.GetOrangePegsLeft(), 25);
    EXPECT_EQ(CountVisiblePegs(logic), 0);

    harness.board->mMatch.FinishTitleCurves(); // the title card's entry has run
    for (int step = 1; step <= 5; ++step) {
        harness.Step();
        EXPECT_EQ(CountVisiblePegs(logic), step);
    }
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    EXPECT_EQ(CountVisiblePegs(logic), 100);
    EXPECT_EQ(harness.states, (std::vector<int>{RulesLevelIntro, RulesWaitForDialogs, RulesAiming}));
    EXPECT_TRUE(harness.board->mMatch.GetWorld().GetGun()->HasLoadedBall());
    EXPECT_EQ(logic.mPlayers.mBallsLeft[0], 10);
}

TEST(LogicMgrHarness, SkipIntroShowsEveryPeg)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Step();
    harness.Logic().SkipIntro();
    EXPECT_EQ(CountVisiblePegs(harness.Logic()), 100);
}

TEST(LogicMgrHarness, ABallDroppedOnThePegsScores)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    LogicMgr& logic = harness.Logic();
    harness.PlaceBall(300, 20, 0.5f, 0);
    for (int i = 0; i < 3000 && !harness.board->mMatch.GetWorld().GetBalls().empty(); ++i)
        harness.Step();
    EXPECT_TRUE(harness.board->mMatch.GetWorld().GetBalls().empty());
    EXPECT_GT(logic.GetShot().mPegsHitThisShot, 0);
    EXPECT_EQ(static_cast<int>(logic.GetLevel().mHitPegs.size()), logic.GetShot().mPegsHitThisShot);
    EXPECT_GT(logic.GetShot().mShotScore, 0);
    EXPECT_EQ(harness.Scene().CountSounds(SOUND_PEGHIT) + harness.Scene().CountSounds(SOUND_PEGHIT2) +
                  harness.Scene().CountSounds(SOUND_PEGHIT3),
              logic.GetShot().mPegsHitThisShot);
    EXPECT_EQ(logic.GetOrangePegsLeft() + logic.GetOtherPegsLeft() + logic.GetShot().mPegsHitThisShot, 100);
    for (const RefPtr<PhysObj>& peg : logic.GetLevel().mHitPegs)
        EXPECT_TRUE(peg->mPegInfo->mHit);
}

TEST(LogicMgrHarness, AChainLightningStrikeShowsItsBolts)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    LogicMgr& logic = harness.Logic();
    // The highest peg, with the rod straight below it: the pegs between are struck.
    PhysObj* struck = logic.GetLevel().mLevelPegs.front().Get();
    for (const RefPtr<PhysObj>& peg : logic.GetLevel().mLevelPegs)
        if (peg->GetCenterY() < struck->GetCenterY())
            struck = peg.Get();
    logic.GetLightningRod()->mX = static_cast<int>(struck->GetCenterX());
    logic.GetLightningRod()->mY = 540;
    Ball* ball = harness.PlaceBall(struck->GetCenterX(), struck->GetCenterY() - 20);
    logic.StrikeChainLightning(*ball, *struck);

    EffectMgr& effects = harness.board->mMatch.GetEffects();
    std::vector<const Effect*> bolts;
    for (const Effect& effect : effects.GetLayer(0))
        if (effect.type == EffectType::LightningBolt)
            bolts.push_back(&effect);
    ASSERT_GE(bolts.size(), 2u);
    EXPECT_EQ(bolts.front()->link1.Get(), struck);
    EXPECT_EQ(bolts.back()->extra, 1) << "the last ends at the rod";
    for (const Effect* bolt : bolts)
        EXPECT_NE(bolt->link2.Get() != nullptr, bolt->extra == 1);

    Image front;
    front.width = 96;
    front.height = 24;
    front.celColumns = 4;
    Image* const saved = Res::IMAGE_LIGHTNING_FRONT;
    Res::IMAGE_LIGHTNING_FRONT = &front;
    RecordingImage screen;
    Graphics g(&screen);
    effects.DrawLayer(g, 0);
    Res::IMAGE_LIGHTNING_FRONT = saved;
    EXPECT_GE(screen.BlitsOf(&front).size(), bolts.size()) << "each bolt draws at least one segment";
}

TEST(LogicMgrHarness, ADataLevelColoursItsPegs)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    LogicMgr& logic = harness.Logic();
    ASSERT_GT(logic.GetLevel().mLevelPegs.size(), 25u);
    EXPECT_EQ(logic.GetOrangePegsLeft(), 25);
    EXPECT_EQ(logic.GetFlow().mState, RulesLevelIntro);
    EXPECT_NE(logic.GetLevel().mPurplePeg.Get(), nullptr);
    EXPECT_EQ(logic.GetUnhitGreenPegs().size(), 2u);
}

TEST(LogicMgrHarness, SpookyBallReturnsOntoThePegs)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    LogicMgr& logic = harness.Logic();
    logic.PowerTurns(PowerSpookyBall, logic.mPlayers.mCurPlayer) = 2;
    Ball* ball = harness.PlaceBall(300, 600, 0, 9);
    ball->mSpooky = true;
    logic.CheckSpookyBalls();
    EXPECT_EQ(harness.Scene().CountSounds(SOUND_SPOOKYBALL3), 1);
    EXPECT_FLOAT_EQ(ball->mPos.y, 10);
    EXPECT_LE(std::hypot(ball->mVel.x, ball->mVel.y), 3.0001f);
    EXPECT_EQ(harness.Scene().CountCalls("ghost 300 10"), 1);
    // It falls onto the pegs again.
    for (int i = 0; i < 1500 && logic.GetShot().mPegsHitThisShot == 0; ++i)
        harness.Step();
    EXPECT_GT(logic.GetShot().mPegsHitThisShot, 0);
}

TEST(LogicMgrHarness, DataLevelsColourByTheOrangeTarget)
{
    const struct {
        const char* level;
        int target;
        int oranges;
    } cases[] = {
        {"levels/first_light.dat", 0, 25},
        {"levels/first_light.dat", 10, 10},
        {"levels/lighthouse.dat", 0, 25},
        {"levels/storm_wall.dat", 10, 10},
    };
    for (const auto& c : cases) {
        RulesHarness harness;
        ASSERT_TRUE(harness.LoadDataLevel(c.level)) << c.level;
        LogicMgr& logic = harness.Logic();
        ASSERT_GE(logic.GetLevel().mLevelPegs.size(), 30u) << c.level;
        logic.mSetup.mNumOrange = c.target;
        logic.StartLevel(true, false, false);
        EXPECT_EQ(logic.GetOrangePegsLeft(), c.oranges) << c.level << " " << c.target;
        EXPECT_EQ(static_cast<int>(PegsOfType(logic, PegTypeOrange).size()), c.oranges) << c.level;
        EXPECT_EQ(PegsOfType(logic, PegTypeGreen).size(), 2u) << c.level;
        EXPECT_EQ(PegsOfType(logic, PegTypePurple).size(), 1u) << c.level;
        // The counter gets the player's balls.
        EXPECT_EQ(harness.board->mMatch.GetInterface().GetBallCount(), 10) << c.level;
    }
}

TEST(LogicMgrHarness, DuelTurnsOnTheBoard)
{
    RulesHarness harness;
    StartFixture(harness);
    LogicMgr& logic = harness.Logic();
    logic.mPlayers.mDuel = true;
    std::vector<int> first;
    for (int level = 0; level < 3; ++level) {
        logic.StartLevel(true, true, false);
        first.push_back(logic.mPlayers.mCurPlayer);
        EXPECT_EQ(logic.mPlayers.mBallsLeft, (std::array<int, 2>{6, 6}));
    }
    EXPECT_NE(first[1], first[0]);
    EXPECT_NE(first[2], first[1]);

    logic.mPlayers.mBallsLeft = {0, 3};
    logic.mPlayers.mCurPlayer = 1;
    logic.StartTurn(true);
    EXPECT_EQ(logic.mPlayers.mCurPlayer, 1) << "a player without balls is skipped";
    EXPECT_EQ(logic.GetFlow().mState, RulesAiming);
    MatchInterface& counter = harness.board->mMatch.GetInterface();
    for (int i = 0; i < 100 && counter.IsBallDropping(); ++i)
        counter.Update();
    EXPECT_EQ(counter.GetBallCount(), 2) << "one ball went to the launcher";
    EXPECT_TRUE(harness.board->mMatch.GetWorld().GetGun()->HasLoadedBall());

    logic.mPlayers.mBallsLeft = {0, 0};
    logic.StartTurn(true);
    EXPECT_EQ(logic.GetFlow().mState, RulesLevelOver);
    EXPECT_FALSE(logic.HasPlayerWon());
}

TEST(LogicMgrHarness, PegHitsScoreAndTheLastOrangeBurstsOnTheBoard)
{
    RulesHarness harness;
    StartFixture(harness);
    LogicMgr& logic = harness.Logic();
    Ball* ball = harness.PlaceBall(300, 20);
    const std::vector<PhysObj*> blues = PegsOfType(logic, PegTypeBlue);
    ASSERT_GE(blues.size(), 3u);
    ASSERT_EQ(logic.GetLevel().mMultiplier, 1);
    for (int i = 0; i < 3; ++i)
        Hit(logic, *ball, *blues[static_cast<std::size_t>(i)]);
    EXPECT_EQ(logic.GetShot().mShotScore, 90);
    EXPECT_EQ(harness.Scene().CountSounds(SOUND_PEGHIT), 3);

    EffectMgr& effects = harness.board->mMatch.GetEffects();
    effects.Clear();
    BoardTestSeam::ViewOf(*harness.board).mShakeTicks = 0;
    for (PhysObj* orange : PegsOfType(logic, PegTypeOrange))
        Hit(logic, *ball, *orange);
    EXPECT_EQ(logic.GetOrangePegsLeft(), 0);
    EXPECT_TRUE(logic.GetFlow().mFever);
    EXPECT_EQ(harness.Scene().CountCalls("streak "), 1);
    EXPECT_EQ(harness.board->GetView().mShakeTicks, 20) << "the burst shook the board";
    EXPECT_NE(effects.FindEffect(EffectType::BurstStar), nullptr);
    EXPECT_TRUE(harness.board->mMatch.GetInterface().GetChasePatternTimer() > 0);
    EXPECT_TRUE(BoardInFeverFinale()) << "the objects' drawing sees the fever";
}

TEST(LogicMgrHarness, LongShotsBetweenTheFixturesPegs)
{
    // Two orange pegs of the fixture at a distance in the range.
    const auto findPair = [](LogicMgr& logic, float low, float high) {
        const std::vector<PhysObj*> oranges = PegsOfType(logic, PegTypeOrange);
        for (PhysObj* a : oranges)
            for (PhysObj* b : oranges) {
                const float d = std::hypot(a->GetCenterX() - b->GetCenterX(), a->GetCenterY() - b->GetCenterY());
                if (d > low && d < high)
                    return std::array<PhysObj*, 2>{a, b};
            }
        return std::array<PhysObj*, 2>{};
    };
    const struct {
        float low, high;
        std::vector<int> awarded;
    } cases[] = {{210, 440, {0}}, {460, 1000, {15}}, {50, 190, {}}};
    for (const auto& c : cases) {
        RulesHarness harness;
        StartFixture(harness);
        LogicMgr& logic = harness.Logic();
        const std::array<PhysObj*, 2> pair = findPair(logic, c.low, c.high);
        ASSERT_NE(pair[0], nullptr) << c.low;
        Ball* ball = harness.PlaceBall(300, 20);
        harness.board->mMatch.GetEffects().Clear();
        for (PhysObj* peg : pair) {
            ++RulesTestSeam::FlowOf(logic).mStateSteps;
            ball->SetPos(peg->GetCenterX(), peg->GetCenterY());
            logic.CheckLongShot(*ball, *peg);
        }
        EXPECT_EQ(Awarded(logic), c.awarded) << c.low;
    }
}

TEST(LogicMgrHarness, ABucketCatchGlowsOnTheBoard)
{
    RulesHarness harness;
    StartFixture(harness);
    LogicMgr& logic = harness.Logic();
    Hole* bucket = nullptr;
    for (const RefPtr<PhysObj>& object : harness.board->mMatch.GetWorld().GetObjects())
        if (object->mId == "freeball" && object->mShapeKind == ShapeKindHole)
            bucket = static_cast<Hole*>(object.Get());
    ASSERT_NE(bucket, nullptr);
    Ball* ball = harness.PlaceBall(bucket->GetCenterX(), bucket->GetCenterY());
    const std::vector<PhysObj*> blues = PegsOfType(logic, PegTypeBlue);
    Hit(logic, *ball, *blues.front()); // not a total miss
    const int ballsBefore = logic.mPlayers.mBallsLeft[0];
    logic.CatchFreeBall(*bucket, *ball);
    EXPECT_EQ(logic.mPlayers.mBallsLeft[0], ballsBefore + 1);
    EXPECT_EQ(harness.Scene().CountCalls("glow 10"), 1);
    const Effect* glow = harness.board->mMatch.GetEffects().FindEffect(EffectType::BucketGlow);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->link1.Get(), bucket);
    EXPECT_EQ(glow->age, -10);

    // A second catch while the glow runs restarts it without delay.
    logic.CatchFreeBall(*bucket, *ball);
    EXPECT_EQ(harness.Scene().CountCalls("glow 0"), 1);
}

TEST(LogicMgrHarness, TheShotsSnapshotIsTakenAsTheShotStartsWithTheRulesOutsideTheirStep)
{
    RulesHarness harness;
    StartFixture(harness);
    LogicMgr& logic = harness.Logic();
    Board& board = harness.GetBoard();
    const std::size_t snapshots = board.mMatch.GetReplay().snapshots.size();
    bool heldAtSnapshot = false;
    for (int i = 0; i < 400 && logic.GetFlow().mState == RulesAiming; ++i) {
        if (!logic.GetAim().mFireRequested && !logic.GetAim().mFireCocked)
            Press(logic, 400, 300, 1);
        harness.Step();
        heldAtSnapshot = heldAtSnapshot || logic.IsStepHeldAtShotStart();
    }
    ASSERT_EQ(logic.GetFlow().mState, RulesBallInPlay);
    EXPECT_FALSE(heldAtSnapshot) << "every held step was finished within its sub-step";
    ASSERT_EQ(board.mMatch.GetReplay().snapshots.size(), snapshots + 1);
    EXPECT_EQ(board.mMatch.GetInterface().GetFeverStart(), MatchInterface::FeverRows - logic.GetOrangePegsLeft());
    EXPECT_EQ(board.mMatch.GetInterface().GetShotMeterTimer(), 0);
    EXPECT_EQ(logic.GetFlow().mStateSteps, 1);

    // The snapshot holds the moment the shot started: no part of the rest of its step.
    ASSERT_TRUE(board.RestoreReplaySnapshot(board.mMatch.GetReplay().snapshots.back().get(), false));
    EXPECT_EQ(logic.GetFlow().mState, RulesBallInPlay);
    EXPECT_EQ(logic.GetFlow().mStateSteps, 0);
    EXPECT_EQ(board.mMatch.GetWorld().GetBalls().size(), 1u);
}

} // namespace
} // namespace Kova::Test
