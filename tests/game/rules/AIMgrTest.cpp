// The shot search on small fixtures: its candidates, its evaluation, the
// faithfulness of its copy of the board and its sub-step pacing.

#include "game/rules/AIMgr.h"

#include "game/board/Board.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Line.h"
#include "game/rules/AIBall.h"
#include "game/rules/LogicMgr.h"
#include "game/content/PowerType.h"
#include "framework/core/MathUtils.h"
#include "platform/DebugOutput.h"
#include "tests/support/ScriptedWorld.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr float Deg = 3.1415927f / 180.0f;

void StartLevel(RulesHarness& harness, const std::vector<std::uint8_t>& level)
{
    ASSERT_TRUE(harness.LoadLevelBytes(level));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
}

// Leaves the first n oranges of the rules' set orange; the others turn blue.
void KeepOranges(LogicMgr& logic, int n)
{
    std::vector<RefPtr<PhysObj>> extra;
    int kept = 0;
    for (const RefPtr<PhysObj>& peg : logic.GetLevel().mOrangePegs)
        if (kept++ >= n)
            extra.push_back(peg);
    for (const RefPtr<PhysObj>& peg : extra) {
        RulesTestSeam::LevelOf(logic).mOrangePegs.erase(peg);
        peg->SetPegType(PegTypeBlue);
        RulesTestSeam::LevelOf(logic).mOtherPegs.insert(peg);
    }
}

int CountGreens(const LogicMgr& logic)
{
    int n = 0;
    for (const RefPtr<PhysObj>& peg : logic.GetLevel().mOtherPegs)
        n += peg->mPegInfo && peg->mPegInfo->mPegType == PegTypeGreen ? 1 : 0;
    return n;
}

void GivePower(LogicMgr& logic, int power)
{
    const int player = logic.mPlayers.mCurPlayer & 1;
    logic.mPlayers.mPlayerPowers[static_cast<std::size_t>(player)] = power;
    logic.PowerTurns(power, player) = 1;
}

void SetSkill(LogicMgr& logic, int skill)
{
    logic.mPlayers.mSkill[static_cast<std::size_t>(logic.mPlayers.mCurPlayer & 1)] = skill;
}

// Simulates the whole search and evaluates it, without the sub-step pacing.
void RunSearch(AIMgr& ai)
{
    while (ai.mStepsDone < ai.mStepLimit)
        ai.StepSimulation();
    ai.Evaluate();
}

// Pegs only: two rows of round pegs (the second orange) between two walls.
std::vector<std::uint8_t> MakeStillLevel()
{
    PhysObjList objects;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 9; ++column) {
            RefPtr<Ball> peg(new Ball(true));
            peg->SetRadius(10);
            peg->Teleport(static_cast<float>(130 + column * 50 + (row % 2) * 25), static_cast<float>(220 + row * 60));
            peg->SetHasPegInfo(true);
            objects.emplace_back(peg.Get());
        }
    objects.emplace_back(new Line(0, 0, 0, ScriptedWorld::FieldHeight));
    objects.emplace_back(new Line(ScriptedWorld::FieldWidth, 0, ScriptedWorld::FieldWidth, ScriptedWorld::FieldHeight));
    return WriteLevelBytes(objects, false);
}

TEST(AIMgr, ClampAngleKeepsTheTopSectorOut)
{
    RulesHarness harness;
    StartLevel(harness, MakeStillLevel());
    AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
    struct Case {
        float degrees;
        float expected; // degrees
    } cases[] = {{100, 173}, {173, 173}, {200, 200}, {269, 269}, {80, 7}, {7, 7}, {5, 5}, {365, 5}, {300, -60}};
    for (const Case& c : cases)
        EXPECT_NEAR(ai.ClampAngle(c.degrees * Deg), c.expected * Deg, 1e-5f) << c.degrees;
    EXPECT_EQ(AIMgr::AssistHalfWidth(3, 0), 3);
    EXPECT_EQ(AIMgr::AssistHalfWidth(1, -1), 3);
    EXPECT_EQ(AIMgr::AssistHalfWidth(4, 0), 2);
    EXPECT_EQ(AIMgr::AssistHalfWidth(1, 1), 2);
}

// Mode 0 candidates: oranges aimed at with their extras, greens, a spread.
TEST(AIMgr, ComputerCandidatesByOrangesAndSkill)
{
    struct Case {
        int oranges;
        int skill;
        int perOrange; // angles per orange; 0: none aimed at
        int spread;
    } cases[] = {
        {12, 0, 0, 30}, {10, 1, 0, 30}, {1, 0, 10, 30}, {2, 0, 4, 30},
        {3, 0, 2, 30},  {5, 0, 1, 25},  {12, -1, 1, 0}, {1, -1, 10, 0},
    };
    for (const Case& c : cases) {
        RulesHarness harness;
        StartLevel(harness, MakePegFixtureLevel());
        LogicMgr& logic = harness.Logic();
        KeepOranges(logic, c.oranges);
        SetSkill(logic, c.skill);
        AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
        ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
        const int greens = CountGreens(logic);
        EXPECT_EQ(static_cast<int>(ai.mAngles.size()), c.oranges * c.perOrange + greens + c.spread)
            << c.oranges << " oranges, skill " << c.skill;
        EXPECT_EQ(ai.mBalls.size(), ai.mAngles.size());
        int aimed = 0;
        for (const RefPtr<PhysObj>& orange : logic.GetLevel().mOrangePegs)
            aimed += std::count(ai.mAngles.begin(), ai.mAngles.end(), ai.AimAngleAt(*orange)) > 0 ? 1 : 0;
        EXPECT_EQ(aimed, c.perOrange > 0 ? c.oranges : 0);
        for (float a : ai.mAngles)
            EXPECT_EQ(ai.ClampAngle(a), a);
    }
}

TEST(AIMgr, AssistTriesSevenAnglesInTheFirstStageElseFive)
{
    const struct {
        int stage;
        int level;
        int half;
    } cases[] = {{0, 0, 3}, {-1, 3, 3}, {0, 4, 2}, {1, 0, 2}};
    for (const auto& c : cases) {
        RulesHarness harness;
        harness.GetBoard().mMatch.setup.level.stage = c.stage;
        harness.GetBoard().mMatch.setup.level.index = c.level;
        StartLevel(harness, MakePegFixtureLevel());
        AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
        const float aim = 250 * Deg;
        ai.StartShotSearch(harness.Logic(), aim, AIMgr::ModeAssist, 0);
        ASSERT_EQ(ai.mBalls.size(), static_cast<std::size_t>(2 * c.half + 1)) << c.stage << " " << c.level;
        ASSERT_TRUE(ai.mCentreBall);
        EXPECT_EQ(ai.mCentreBall->mAngle, ai.ClampAngle(aim));
        EXPECT_EQ(ai.mBalls.front()->mAngle, ai.ClampAngle(aim - 0.001f * static_cast<float>(c.half)));
    }
}

TEST(AIMgr, EvaluationRules)
{
    // In duel, a path without an orange scores 0.
    {
        RulesHarness harness;
        StartLevel(harness, MakePegFixtureLevel());
        LogicMgr& logic = harness.Logic();
        logic.mPlayers.mDuel = true;
        SetSkill(logic, 1);
        AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
        ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
        RunSearch(ai);
        int withoutOrange = 0;
        for (const RefPtr<AIBall>& ball : ai.mBalls)
            if (!ball->mIsChild && ball->mOrangesHit == 0) {
                ++withoutOrange;
                EXPECT_EQ(ball->mScore, 0);
            }
        EXPECT_GT(withoutOrange, 0);
        ASSERT_TRUE(ai.mBest);
        EXPECT_GT(ai.mBest->mOrangesHit, 0);
    }
    // Skill below 0: no spread, and the choice is a good shot (first peg
    // orange, nothing touched before it, above 500).
    {
        RulesHarness harness;
        StartLevel(harness, MakePegFixtureLevel());
        LogicMgr& logic = harness.Logic();
        KeepOranges(logic, 12);
        SetSkill(logic, -1);
        AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
        ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
        RunSearch(ai);
        ASSERT_TRUE(ai.mBest);
        const AIBall& best = *ai.mBest;
        EXPECT_EQ(best.mPegTicks[0], best.mOrangeTicks[0]);
        EXPECT_EQ(best.mPegTicks[0], best.mContactTicks[0]);
        EXPECT_GT(best.mScore, 500);
        EXPECT_NEAR(ai.mChosenAngle, best.mAngle, 0.0011f);
    }
}

TEST(AIMgr, TimeBombSearchPlansTheDetonation)
{
    RulesHarness harness;
    StartLevel(harness, MakePegFixtureLevel());
    LogicMgr& logic = harness.Logic();
    GivePower(logic, PowerTimeBomb);
    SetSkill(logic, 1);
    RulesTestSeam::AimOf(logic).mAiFlipAt = -5;
    AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
    ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
    EXPECT_EQ(ai.mStepLimit, AIMgr::TimeBombStepLimit);
    for (const RefPtr<AIBall>& ball : ai.mBalls)
        EXPECT_EQ(ball->mBombTick, 0);
    RunSearch(ai);
    EXPECT_EQ(ai.mStepsDone, 1000);
    ASSERT_TRUE(ai.mBest);
    EXPECT_EQ(logic.GetAim().mAiFlipAt, -5) << "the search only reads the rules";
    logic.ApplyShotSearch(ai.TakeChoice());
    if (ai.mBest->mBombTick > 0)
        EXPECT_EQ(logic.GetAim().mAiFlipAt, ai.mBest->mBombTick);
    else
        EXPECT_EQ(logic.GetAim().mAiFlipAt, -5);
}

TEST(AIMgr, ChainLightningDelaysAndPruning)
{
    struct Case {
        int period;
        int step;
    } cases[] = {{700, 70}, {5, 1}, {0, 1}};
    for (const Case& c : cases) {
        RulesHarness harness;
        StartLevel(harness, MakePegFixtureLevel());
        LogicMgr& logic = harness.Logic();
        GivePower(logic, PowerChainLightning);
        SetSkill(logic, 1);
        for (const RefPtr<PhysObj>& object : harness.GetBoard().mMatch.GetWorld().GetObjects())
            if (object->mId == "freeball")
                object->mMover->mPeriod = c.period;
        AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
        ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
        EXPECT_EQ(ai.mDelayStep, c.step) << c.period;
        EXPECT_EQ(ai.mLastDelay, c.period);
        EXPECT_EQ(ai.mStepLimit, AIMgr::DefaultStepLimit + c.period);
        if (c.period != 700)
            continue;
        const std::size_t candidates = ai.mBalls.size();
        EXPECT_EQ(candidates, ai.mAngles.size() * 11);
        while (ai.mStepsDone < ai.mStepLimit) {
            ai.StepSimulation();
            ASSERT_LE(ai.mKeptBalls.size(), AIMgr::MaxKeptBalls);
            std::size_t followed = 0;
            for (const RefPtr<AIBall>& ball : ai.mBalls)
                followed += ball->mFirstPegScore != -1 && !ball->mIsChild ? 1 : 0;
            ASSERT_LE(followed, AIMgr::MaxKeptBalls);
        }
        EXPECT_LT(ai.mBalls.size(), candidates);
        for (std::size_t i = 1; i < ai.mKeptBalls.size(); ++i)
            EXPECT_GE(ai.mKeptBalls[i - 1]->mFirstPegScore, ai.mKeptBalls[i]->mFirstPegScore);
    }
}

struct Point {
    float x;
    float y;
    bool operator==(const Point&) const = default;
};

void AddOnce(std::vector<Point>& list, const PhysObj& object)
{
    const Point p{object.GetCenterX(), object.GetCenterY()};
    if (std::find(list.begin(), list.end(), p) == list.end())
        list.push_back(p);
}

// On a level without movers or greens, the mode-1 centre ball follows the
// real shot's path step by step, hits the same pegs in the same order and
// counts the same peg points.
TEST(AIMgr, CopyIsFaithfulToTheRealShot)
{
    for (float degrees : {250.0f, 290.0f, 230.0f, 265.0f}) {
        RulesHarness harness;
        StartLevel(harness, MakeStillLevel());
        Board& board = harness.GetBoard();
        LogicMgr& logic = harness.Logic();
        AIMgr& ai = board.mMatch.GetSearch();
        const float angle = degrees * Deg;
        ai.StartShotSearch(harness.Logic(), angle, AIMgr::ModeZen, 0);
        ASSERT_TRUE(ai.mCentreBall);
        AIBall& centre = *ai.mCentreBall;
        ASSERT_EQ(ai.mBalls.size(), 241u); // the other candidates start beside it
        std::vector<Point> simulatedPath;
        std::vector<Point> simulatedPegs;
        while (ai.mStepsDone < ai.mStepLimit) {
            ai.StepSimulation();
            simulatedPath.push_back({centre.mPos.x, centre.mPos.y});
            for (const BallContact& contact : ai.mWorld.GetCollisionMgr().mContacts)
                if (contact.mBall.Get() == &centre && contact.mObject->mPegInfo)
                    AddOnce(simulatedPegs, *contact.mObject);
        }

        // Fired as the search fires: aim set, cannon cocked.
        Gun& gun = *board.mMatch.GetWorld().GetGun();
        gun.SetAimAngle(centre.mAngle, true);
        gun.mSteadyAim = centre.mAngle;
        RulesTestSeam::AimOf(logic).mAimAngle = centre.mAngle;
        RulesTestSeam::AimOf(logic).mFireCocked = true;
        RulesTestSeam::AimOf(logic).mCockTicks = 0;
        RefPtr<Ball> real;
        std::vector<Point> actualPath;
        std::vector<Point> actualPegs;
        for (int step = 0; step < 2 * AIBall::LifeSteps; ++step) {
            harness.Step();
            if (!real) {
                if (board.mMatch.GetWorld().GetBalls().empty() || gun.HasLoadedBall())
                    continue;
                real = board.mMatch.GetWorld().GetBalls().front();
            }
            if (board.FindPhysObj(real.Get(), false) == board.mMatch.GetWorld().GetObjects().size() ||
                actualPath.size() == static_cast<std::size_t>(AIBall::LifeSteps))
                break; // left the field, or the simulated ball's life is over
            actualPath.push_back({real->mPos.x, real->mPos.y});
            for (const RefPtr<PhysObj>& peg : logic.GetLevel().mHitPegs)
                AddOnce(actualPegs, *peg);
        }
        ASSERT_TRUE(real) << degrees;
        ASSERT_FALSE(actualPegs.empty()) << degrees;
        ASSERT_GE(simulatedPath.size(), actualPath.size());
        simulatedPath.resize(actualPath.size());
        EXPECT_EQ(simulatedPath, actualPath) << degrees;
        EXPECT_EQ(simulatedPegs, actualPegs) << degrees;
        EXPECT_EQ(centre.mPegPoints, logic.GetShot().mShotPegPoints) << degrees;
    }
}

// The evaluation runs once, on the first physics sub-step at or past the
// limit, even when the batch that reaches the limit has no physics.
TEST(AIMgr, EvaluatesOnceOnTheFirstPhysicsSubStep)
{
    RulesHarness harness;
    StartLevel(harness, MakePegFixtureLevel());
    Board& board = harness.GetBoard();
    LogicMgr& logic = harness.Logic();
    SetSkill(logic, 1);
    AIMgr& ai = board.mMatch.GetSearch();
    ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
    const int limit = ai.mStepLimit;
    int calls = 0;
    while (ai.mStepsDone < limit) {
        board.mMatch.slowMotion.mSkipPhysics = ai.mStepsDone + ai.mStepsPerTick >= limit;
        ai.Update();
        ++calls;
    }
    EXPECT_EQ(calls, limit / ai.mStepsPerTick);
    EXPECT_FALSE(ai.mEvaluated);
    ai.Update(); // still no physics: nothing
    EXPECT_EQ(ai.mStepsDone, limit);
    board.mMatch.slowMotion.mSkipPhysics = false;
    ai.Update();
    EXPECT_TRUE(ai.mEvaluated);
    ASSERT_TRUE(ai.mBest);
    const float chosen = ai.mChosenAngle;
    const float start = board.mMatch.GetWorld().GetGun()->mBarrelAngle;
    ASSERT_NE(chosen, start);
    // The gun turns from 20 sub-steps after the evaluation and fires at
    // limit + lead + delay - delay / 10 with the chosen angle; the search only
    // says so, and the launcher turns when the rules apply what it chose.
    ShotSearchChoice last;
    while (ai.mSearching) {
        ai.Update();
        last = ai.TakeChoice();
        EXPECT_EQ(board.mMatch.GetWorld().GetGun()->mBarrelAngle, start) << ai.mStepsDone;
        EXPECT_TRUE(last.turns.empty() || ai.mStepsDone - limit > 19) << ai.mStepsDone;
        EXPECT_EQ(last.done, !ai.mSearching);
    }
    ASSERT_FALSE(last.turns.empty());
    EXPECT_EQ(last.turns.back(), chosen);
    EXPECT_EQ(ai.mStepsDone, limit + ai.mFireLead);
    EXPECT_FALSE(logic.GetAim().mFireCocked) << "the search only reads the rules";
    logic.ApplyShotSearch(last);
    EXPECT_EQ(logic.GetAim().mAimAngle, chosen);
    EXPECT_EQ(board.mMatch.GetWorld().GetGun()->mBarrelAngle, chosen);
    EXPECT_TRUE(logic.GetAim().mFireCocked);
}

TEST(AIMgr, ShownPointSweepsWhileSimulating)
{
    RulesHarness harness;
    StartLevel(harness, MakePegFixtureLevel());
    AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
    ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
    // An x of exactly 650 (or 0) turns on the next sub-step.
    ai.mShownX = 640;
    ai.mSweepDir = 1;
    float x = 0;
    float y = 0;
    std::vector<float> xs;
    while (ai.mStepsDone < ai.mStepLimit) {
        ai.Update();
        if (ai.mStepsDone < ai.mStepLimit) {
            ASSERT_TRUE(ai.GetAimPoint(x, y));
            EXPECT_EQ(y, AIMgr::SweepY);
            xs.push_back(x);
        }
    }
    EXPECT_FALSE(ai.GetAimPoint(x, y));
    ASSERT_GE(xs.size(), 4u);
    EXPECT_EQ((std::vector<float>(xs.begin(), xs.begin() + 4)), (std::vector<float>{645, 650, 650, 645}));
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const float step = std::abs(xs[i] - xs[i - 1]);
        EXPECT_TRUE(step == 5 || (step == 0 && (xs[i - 1] == 650 || xs[i - 1] == 0))) << i;
    }
}

TEST(AIMgr, FallbackAimsAtTheDensestOrange)
{
    RulesHarness harness;
    StartLevel(harness, MakePegFixtureLevel());
    LogicMgr& logic = harness.Logic();
    AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
    // Oranges of the fixture: every fourth peg; the first with the most
    // oranges within 100 units wins.
    const PhysObj* densest = nullptr;
    int most = 0;
    for (const RefPtr<PhysObj>& a : logic.GetLevel().mOrangePegs) {
        int n = 0;
        for (const RefPtr<PhysObj>& b : logic.GetLevel().mOrangePegs) {
            const float dx = a->GetCenterX() - b->GetCenterX();
            const float dy = a->GetCenterY() - b->GetCenterY();
            n += dx * dx + dy * dy < 10000 ? 1 : 0;
        }
        if (n > most) {
            most = n;
            densest = a.Get();
        }
    }
    ASSERT_NE(densest, nullptr);
    ai.mRules = &logic;
    ai.mMode = AIMgr::ModeComputer;
    ai.mChosenAngle = 1;
    ai.FallbackAim();
    EXPECT_EQ(ai.mChosenAngle, ai.AimAngleAt(*densest));

    RulesTestSeam::AimOf(logic).mAimAngle = 4.5f;
    ai.mMode = AIMgr::ModeAssist;
    ai.FallbackAim();
    EXPECT_EQ(ai.mChosenAngle, 4.5f);

    KeepOranges(logic, 0);
    ai.mRules = &logic;
    ai.mMode = AIMgr::ModeComputer;
    ai.mChosenAngle = 1;
    ai.FallbackAim();
    EXPECT_EQ(ai.mChosenAngle, 1);
}

// The copies of moving objects stand where they will be when the shot leaves.
TEST(AIMgr, MoversAreAdvancedByTheLead)
{
    struct Case {
        int fireLead;
        int leadOverride;
        int lead;
    } cases[] = {{30, -1, 80}, {30, 5, 6}, {0, -1, 49}, {0, 0, 49}, {-60, -1, 0}};
    for (const Case& c : cases) {
        RulesHarness harness;
        StartLevel(harness, MakePegFixtureLevel());
        Board& board = harness.GetBoard();
        AIMgr& ai = board.mMatch.GetSearch();
        ai.mFireLead = c.fireLead;
        ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, c.leadOverride);
        EXPECT_EQ(ai.mLead, c.lead) << c.fireLead << " " << c.leadOverride;
        std::vector<int> real;
        for (const RefPtr<PhysObj>& object : board.mMatch.GetWorld().GetObjects())
            if (object->mMover && object->mLogic.empty())
                real.push_back(object->mMoverTime + (object->mMoving ? c.lead : 0));
        std::vector<int> copied;
        for (const RefPtr<PhysObj>& object : ai.mWorld.GetObjects())
            if (object->mShapeKind != ShapeKindMovingBall)
                copied.push_back(object->mMoverTime);
        EXPECT_EQ(copied, real);
        EXPECT_EQ(ai.mBucketObjects.size(), 1u);
    }
}

TEST(AIMgr, BucketMoversStepOneUnitEverySecondStep)
{
    RulesHarness harness;
    StartLevel(harness, MakePegFixtureLevel());
    AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
    ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
    ASSERT_EQ(ai.mBucketObjects.size(), 1u);
    Mover& mover = *ai.mBucketObjects.front()->mMover;
    struct Case {
        int bucketStep;
        int n;
        int radius;
        int target;
        int radiusAfter;
        int targetAfter;
    } cases[] = {
        {1, 1, 100, 110, 101, 110}, {2, 1, 100, 110, 100, 110}, {2, 5, 100, 110, 102, 110},
        {3, 5, 100, 110, 103, 110}, {1, 9, 100, 90, 95, 90},    {1, 20, 109, 110, 110, 110},
        {1, 1, 110, 110, 110, 0},
    };
    for (const Case& c : cases) {
        ai.mBucketStep = c.bucketStep;
        mover.mRadius = c.radius;
        ai.mBucketMoverTarget = c.target;
        ai.AdvanceBucketMovers(c.n);
        EXPECT_EQ(mover.mRadius, c.radiusAfter) << c.bucketStep << " " << c.n << " " << c.radius;
        EXPECT_EQ(ai.mBucketMoverTarget, c.targetAfter);
        EXPECT_EQ(ai.mBucketStep, c.bucketStep + c.n);
    }
}

TEST(AIMgr, LogsOnlyWhenOn)
{
    for (bool log : {false, true}) {
        RulesHarness harness;
        StartLevel(harness, MakePegFixtureLevel());
        std::string captured;
        Platform::SetDebugOutputSink([&captured](const std::string& text) { captured += text; });
        AIMgr& ai = harness.GetBoard().mMatch.GetSearch();
        ai.mLog = log;
        ai.StartShotSearch(harness.Logic(), 0, AIMgr::ModeComputer, -1);
        RunSearch(ai);
        Platform::SetDebugOutputSink({});
        EXPECT_EQ(captured.find("--- Check ") != std::string::npos, log);
        EXPECT_EQ(captured.find("=== Using Score") != std::string::npos, log);
    }
}

} // namespace
} // namespace Kova::Test
