#include "game/physics/Gun.h"

#include "framework/core/MathUtils.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Line.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"
#include "game/physics/World.h"
#include "tests/support/PlainBoardHost.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Kova;

namespace {

constexpr float Down = -1.5707964f;

class GunTest : public testing::Test {
protected:
    void SetUp() override
    {
        mGun->SetPos(325, 30);
        mGun->UpdateShape();
        mWorld.SetGun(mGun.Get());
    }
    void TearDown() override { mMgr.Clear(); }

    RefPtr<Ball> AddPeg(float x, float y, float radius = 10)
    {
        RefPtr<Ball> peg(new Ball(true));
        peg->SetRadius(radius);
        peg->Teleport(x, y);
        peg->SetHasPegInfo(true);
        mMgr.AddObject(peg.Get());
        mKeep.push_back(peg);
        return peg;
    }

    void Load() { mGun->LoadBall(RefPtr<Ball>(new Ball(false)).Get()); }

    void Updates(int n)
    {
        for (int i = 0; i < n; ++i)
            mGun->Update();
    }

    // The launcher's world, whose collisions the guide simulates through.
    World mWorld;
    CollisionMgr& mMgr = mWorld.GetCollisionMgr();
    RefPtr<Gun> mGun{new Gun};
    std::vector<RefPtr<Ball>> mKeep;
};

TEST_F(GunTest, SetAimAngleAnswers)
{
    EXPECT_FALSE(mGun->SetAimAngle(0, false)); // already the barrel's angle
    EXPECT_TRUE(mGun->SetAimAngle(0.3f, false));
    ASSERT_EQ(mGun->mAimDeltas.size(), 1u);
    EXPECT_TRUE(mGun->SetAimAngle(0.3f, false)); // already under way: nothing queued
    EXPECT_EQ(mGun->mAimDeltas.size(), 1u);
    EXPECT_EQ(mGun->mBarrelAngle, 0);

    EXPECT_TRUE(mGun->SetAimAngle(-1.0f, true));
    EXPECT_EQ(mGun->mBarrelAngle, -1.0f);
    EXPECT_EQ(mGun->mTargetAngle, -1.0f);
    EXPECT_TRUE(mGun->mAimDeltas.empty());
    EXPECT_EQ(mGun->mSteadyTick, mGun->mTick - 1000);
    EXPECT_FALSE(mGun->SetAimAngle(-1.0f, true));
}

TEST(GunAngleTest, AngleDeltaTakesTheShortWayForward)
{
    const float twoPi = 6.2831855f;
    EXPECT_FLOAT_EQ(AngleDelta(0.1f, 0.3f), 0.2f);
    EXPECT_FLOAT_EQ(AngleDelta(0.3f, 0.1f), -0.2f);
    EXPECT_FLOAT_EQ(AngleDelta(0.1f, 6.0f), 6.0f - 0.1f - twoPi);
    EXPECT_FLOAT_EQ(AngleDelta(7.0f, 0.5f), 0.5f - (7.0f - twoPi));
    // Only angles above a turn are reduced.
    EXPECT_FLOAT_EQ(AngleDelta(-7.0f, 0.0f), 7.0f - twoPi);
    // An angle no aim can reach ends instead of turning for ever.
    EXPECT_TRUE(std::isnan(AngleDelta(INFINITY, 0)));
    const float huge = AngleDelta(1e30f, 0);
    EXPECT_TRUE(huge >= -twoPi && huge <= twoPi);
    EXPECT_EQ(SignOf(-0.5f), -1);
    EXPECT_EQ(SignOf(0), 0);
    EXPECT_EQ(SignOf(2), 1);
}

TEST_F(GunTest, TurnsByFixedStepsAndSnapsIntoOneTurn)
{
    struct Case {
        float from, to;
        std::vector<float> angles; // after each update
    };
    const float twoPi = 6.2831855f;
    for (const Case& c : {
             Case{0, 0.5f, {0.2f, 0.4f, 0.5f}},
             Case{0.5f, 0, {0.3f, 0.1f, 0}},
             // Angles below a quarter turn count a turn on: -1 to -0.5 turns up and lands in [0, 2 pi).
             Case{-1.0f, -0.5f, {-0.8f, -0.6f, twoPi - 0.5f}},
             // From just below straight down on the right to just past it: the short way through the bottom.
             Case{-1.4f, Down - 0.2f, {-1.6f, WrapRadians(Down - 0.2f)}},
         }) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        mGun->SetAimAngle(c.from, true);
        mGun->SetAimAngle(c.to, false);
        for (const float expected : c.angles) {
            mGun->Update();
            EXPECT_NEAR(mGun->mBarrelAngle, expected, 1e-5f);
        }
        EXPECT_EQ(mGun->mBarrelAngle, mGun->mTargetAngle);
        EXPECT_GE(mGun->mBarrelAngle, 0);
        EXPECT_LT(mGun->mBarrelAngle, twoPi);
    }
}

TEST_F(GunTest, BallLeavesFromTheHoldPointWithTheShotSpeed)
{
    for (const float angle : {Down, -1.2f, -2.3f}) {
        SCOPED_TRACE(angle);
        Load();
        mGun->SetAimAngle(angle, true);
        float holdX = 325 + 92, holdY = 30 + 1; // 60 + 26 + the radius out, one unit across
        RotatePoint(holdX, holdY, 325, 30, angle);
        const RefPtr<Ball> ball = mGun->FireBall();
        ASSERT_TRUE(ball);
        EXPECT_FALSE(mGun->HasLoadedBall());
        EXPECT_EQ(ball->mPos.x, holdX);
        EXPECT_EQ(ball->mPos.y, holdY);
        EXPECT_FLOAT_EQ(ball->mVel.x, std::cos(angle) * 4);
        EXPECT_FLOAT_EQ(ball->mVel.y, -std::sin(angle) * 4);
        EXPECT_EQ(mGun->mLastShotSpeed, 4);
        EXPECT_EQ(mGun->mLastShotX, holdX);
    }
    // Nothing loaded: nothing fired, nothing changed.
    const float lastAngle = mGun->mLastShotAngle;
    EXPECT_FALSE(mGun->FireBall());
    EXPECT_EQ(mGun->mLastShotAngle, lastAngle);
}

TEST_F(GunTest, ShotShortlyAfterMovingASteadyAimLeavesAtTheSteadyAngle)
{
    const float steady = -1.3f, moved = -1.4f;
    // Steps after the barrel moved at which the shot is fired, and the angle it leaves at.
    for (const auto& [after, expected] : {std::pair{0, steady}, {9, steady}, {10, moved}}) {
        SCOPED_TRACE(after);
        mGun->SetAimAngle(steady, true);
        Updates(40);
        mGun->SetAimAngle(moved, false);
        Updates(1 + after); // the first update moves the barrel
        ASSERT_FLOAT_EQ(mGun->mBarrelAngle, WrapRadians(moved));
        Load();
        const RefPtr<Ball> ball = mGun->FireBall();
        EXPECT_FLOAT_EQ(ball->mVel.x, std::cos(expected) * 4);
        EXPECT_FLOAT_EQ(ball->mVel.y, -std::sin(expected) * 4);
        // The barrel keeps showing the player's aim.
        EXPECT_FLOAT_EQ(mGun->mBarrelAngle, WrapRadians(moved));
    }

    // After a snap the steady angle is never used.
    mGun->SetAimAngle(steady, true);
    Updates(40);
    mGun->SetAimAngle(moved, true);
    Updates(2);
    Load();
    EXPECT_FLOAT_EQ(mGun->FireBall()->mVel.x, std::cos(moved) * 4);
}

TEST_F(GunTest, TurningBarrelPushesTheLoadedBall)
{
    Load();
    mGun->SetAimAngle(Down, true);
    mGun->SetAimAngle(Down + 0.3f, false);
    mGun->Update();
    // One delta of 0.3 over at least one tick.
    EXPECT_NEAR(mGun->mAngularVelocity, 0.3f, 1e-6f);
    EXPECT_NEAR(mGun->mLoadedBall->mVel.x, std::cos(Down + 1.5708f) * 3, 1e-5f);
}

// A held ball gets only its sparks: it throws them while electrified and
// moves nowhere by gravity.
TEST_F(GunTest, AHeldBallGetsItsSparksStepOnly)
{
    Load();
    Ball& held = *mGun->mLoadedBall;
    held.mElectrified = true;
    const float y = held.mPos.y;
    Updates(3);
    EXPECT_NE(held.mSparks, nullptr);
    EXPECT_EQ(held.mPos.y, y);
    EXPECT_EQ(held.mVel.y, 0.0f);
}

TEST_F(GunTest, GuideWithoutContactRecordsEveryStep)
{
    mWorld.SetGravity(0); // flies sideways for ever, never below the field
    mGun->SetAimAngle(0.1f, true);
    for (const auto& [zen, steps] : {std::pair{false, 200}, {true, 300}}) {
        mGun->mZenGuide = zen;
        for (const bool super : {false, true}) {
            mGun->SetSuperGuide(super);
            mGun->ComputeAimGuide();
            EXPECT_EQ(mGun->mGuidePoints.size(), static_cast<std::size_t>(steps));
            EXPECT_EQ(mGun->mFirstHitStep, -1);
            EXPECT_TRUE(mGun->mGuideUncaptured);
            EXPECT_EQ(mGun->FirstHitBeyondGuide(), !super);
        }
    }
    EXPECT_FALSE(mMgr.mSkipPegs);
}

TEST_F(GunTest, GuideLengthAfterTheFirstContact)
{
    struct Case {
        bool super, moving;
        int after; // points recorded from the first contact's step on
    };
    for (const Case c : {Case{false, false, 1}, Case{true, false, 140}, Case{true, true, 5}, Case{false, true, 5}}) {
        SCOPED_TRACE(testing::Message() << "super " << c.super << " moving " << c.moving);
        mMgr.Clear();
        mKeep.clear();
        RefPtr<Ball> peg = AddPeg(300, 200);
        if (c.moving)
            peg->EnsureMover(); // a Mover that runs, even standing still
        mGun->SetSuperGuide(c.super);
        mGun->SetAimAngle(Down - 0.1f, true);
        mGun->ComputeAimGuide();
        ASSERT_GE(mGun->mFirstHitStep, 0);
        EXPECT_EQ(mGun->mFirstHitMoving, c.moving);
        EXPECT_EQ(mGun->mGuidePoints.size(), static_cast<std::size_t>(mGun->mFirstHitStep + c.after));
        EXPECT_EQ(mGun->FirstHitBeyondGuide(), mGun->mFirstHitStep > mGun->GetGuideLength());
    }
}

TEST_F(GunTest, FirstContactMeasuresTheBounceChange)
{
    AddPeg(300, 200);
    mGun->SetAimAngle(Down - 0.1f, true);
    mGun->ComputeAimGuide();
    EXPECT_EQ(mGun->mBounceChange, 1); // first measurement
    EXPECT_FALSE(mGun->mMeasureBounce);
    const float dirX = mGun->mBounceDirX, dirY = mGun->mBounceDirY;
    EXPECT_NEAR(dirX * dirX + dirY * dirY, 1, 1e-5f);

    // The same path again: no change, at its floor. A stored direction a
    // hair longer than 1 must not take acos outside its domain.
    mGun->mBounceDirX = dirX * 1.001f;
    mGun->mBounceDirY = dirY * 1.001f;
    mGun->mMeasureBounce = true;
    mGun->ComputeAimGuide();
    EXPECT_EQ(mGun->mBounceChange, 0.0001f);

    // Not asked to measure: left alone.
    mGun->mBounceChange = 0.5f;
    mGun->ComputeAimGuide();
    EXPECT_EQ(mGun->mBounceChange, 0.5f);
}

TEST_F(GunTest, FindsTheFirstVisibleUnhitPeg)
{
    RefPtr<Ball> first = AddPeg(300, 200);
    mGun->SetAimAngle(Down - 0.1f, true);
    EXPECT_EQ(mGun->FindFirstUnlitPeg(), first.Get());

    first->mPegInfo->mHit = true;
    EXPECT_EQ(mGun->FindFirstUnlitPeg(), nullptr);
    first->mPegInfo->mHit = false;
    first->mVisible = false;
    EXPECT_EQ(mGun->FindFirstUnlitPeg(), nullptr);
}

TEST_F(GunTest, LoadedBallRoundTripsByReference)
{
    Load();
    mGun->mLoadedBall->SetRadius(8);
    mGun->SetAimAngle(-1.1f, true);
    mGun->mSuperGuide = true;
    mGun->mTick = 77;
    Load(); // a second ball replaces the first
    mGun->mLoadedBall->SetRadius(8);
    mGun->UpdateShape();

    DataSync writer;
    DataWriter& out = writer.OpenWriteMemory(64);
    writer.SetVersion(82);
    mGun->Sync(writer);
    out.FlushBits();
    const std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetDataLength());

    RefPtr<Gun> read(new Gun);
    DataSync reader;
    reader.OpenReadMemory(bytes.data(), bytes.size(), false);
    reader.SetVersion(82);
    read->Sync(reader);
    ASSERT_TRUE(read->HasLoadedBall());
    EXPECT_NE(read->mLoadedBall.Get(), mGun->mLoadedBall.Get());
    EXPECT_EQ(read->mLoadedBall->mRadius, 8);
    EXPECT_EQ(read->mLoadedBall->mPos.x, read->mHoldX);
    EXPECT_EQ(read->mLoadedBall->mPos.y, read->mHoldY);
    EXPECT_EQ(read->mHoldX, mGun->mHoldX);
    EXPECT_EQ(read->mTargetAngle, -1.1f);
    EXPECT_EQ(read->mTick, 77);
    EXPECT_TRUE(read->mSuperGuide);

    DataSync again;
    DataWriter& out2 = again.OpenWriteMemory(64);
    again.SetVersion(82);
    read->Sync(again);
    out2.FlushBits();
    EXPECT_EQ(std::vector<std::uint8_t>(out2.GetData(), out2.GetData() + out2.GetDataLength()), bytes);
}

} // namespace

namespace {

// The launcher of a board follows the board's rules: it computes the guide
// while they aim, and the after-shot guide ends with the shot or 150 steps in.
TEST(GunOnBoardTest, RulesStateDrivesTheGuides)
{
    Kova::Test::PlainBoardHost host;
    Board board(host);
    Gun& gun = *board.mMatch.GetWorld().GetGun();
    EXPECT_EQ(gun.mWorld, &board.mMatch.GetWorld());
    BoardRules& rules = board.GetRules();

    board.mMatch.LoadBallIntoGun(false);
    RulesTestSeam::FlowOf(rules).mState = RulesAiming;
    gun.Update();
    EXPECT_FALSE(gun.mGuidePoints.empty());

    const RefPtr<Ball> ball = gun.FireBall();
    ASSERT_NE(gun.mLastShotSpeed, 0.0f);
    const struct {
        int state;
        int steps;
        bool ends;
    } cases[] = {{RulesBallInPlay, 0, false}, {RulesBallInPlay, 150, false}, {RulesBallInPlay, 151, true},
                 {RulesShotEnd, 0, true}, {RulesAiming, 0, true}};
    for (const auto& c : cases) {
        gun.mLastShotSpeed = Gun::DefaultShotSpeed;
        RulesTestSeam::FlowOf(rules).mState = c.state;
        RulesTestSeam::FlowOf(rules).mStateSteps = c.steps;
        gun.Update();
        EXPECT_EQ(gun.mLastShotSpeed == 0.0f, c.ends) << c.state << " " << c.steps;
    }
    board.mMatch.zoom.mZoom = 0.5f;
    EXPECT_EQ(gun.GetBoardZoom(), 0.5f);

    // A launcher of its own keeps its last shot.
    RefPtr<Gun> alone(new Gun);
    alone->mLastShotSpeed = 4;
    alone->Update();
    EXPECT_EQ(alone->mLastShotSpeed, 4.0f);
    EXPECT_EQ(alone->GetBoardZoom(), 0.0f);
}

} // namespace
