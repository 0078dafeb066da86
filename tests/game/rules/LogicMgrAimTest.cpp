// Aiming, buttons, firing and the computer's flippers on a fake board.

#include "game/rules/LogicMgr.h"

#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "game/content/ResourceIds.h"
#include "game/match/BoardHost.h"
#include "game/physics/Mover.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace Kova {
namespace {

using Test::MovePointer;
using Test::Press;
using Test::Release;
using Test::Turn;


float Deg(float degrees)
{
    return degrees * Pi / 180.0f;
}

// Rules on a fake board with a launcher at (320, 40) and a level under way.
struct AimRules : RulesOnFake {
    AimRules()
    {
        board->AddGun();
        board->gun->mCenterX = 320;
        board->gun->mCenterY = 40;
        board->gun->UpdateShape();
        logic->mPlayers.mBallsLeft = {10, 10};
    }
};

TEST(LogicMgrAim, ClampKeepsTheAimOutOfTheUpwardCone)
{
    const struct {
        float in;
        float out;
    } cases[] = {{90, 7}, {91, 173}, {6.9f, 6.9f}, {-10, 350}, {173.5f, 173.5f}, {270, 270}, {100, 173}};
    AimRules rules;
    for (const auto& c : cases) {
        rules.logic->ClampAimAngle(Deg(c.in));
        EXPECT_NEAR(rules.logic->GetAim().mAimAngle, Deg(c.out), 1e-5f) << c.in;
    }
}

TEST(LogicMgrAim, SolverHitsAPointOnAReachableParabola)
{
    AimRules rules;
    Gun& gun = *rules.board->gun;
    const float length = gun.mMuzzleLength + gun.mBarrelOffset;
    for (const float degrees : {300.0f, 250.0f, 340.0f, 200.0f}) {
        const float angle = Deg(degrees);
        float x = gun.mCenterX + length + 6;
        float y = gun.mCenterY + 1;
        RotatePoint(x, y, gun.mCenterX, gun.mCenterY, angle);
        const float t = 60;
        const float tx = x + std::cos(angle) * gun.mShotSpeed * t;
        const float ty = y - std::sin(angle) * gun.mShotSpeed * t + rules.board->world.GetGravity() * t * t / 2;
        EXPECT_NEAR(WrapRadians(rules.logic->ComputeAimAngle(tx, ty)), angle, 0.011f) << degrees;
    }
}

TEST(LogicMgrAim, DegenerateLauncherValuesStayFinite)
{
    AimRules rules;
    rules.board->gun->mShotSpeed = 0;
    EXPECT_TRUE(std::isfinite(rules.logic->ComputeAimAngle(500, 400)));
    EXPECT_TRUE(std::isfinite(rules.logic->ComputeAimAngle(320, 40)));

    rules.logic->SetState(RulesAiming);
    rules.board->gun->SetSuperGuide(true);
    for (const float change : {0.0f, -1.0f}) {
        rules.board->gun->mBounceChange = change;
        RulesTestSeam::AimOf(*rules.logic).mAimAngle = Deg(270);
        Turn(*rules.logic, 1);
        EXPECT_TRUE(std::isfinite(rules.logic->GetAim().mAimAngle));
        EXPECT_GE(rules.logic->GetAim().mKeyAimStep, 0.01f);
        EXPECT_LE(rules.logic->GetAim().mKeyAimStep, 0.1f);
    }
}

TEST(LogicMgrAim, WheelAfterMouseMoveTurnsATenthAndLocksTheMouse)
{
    AimRules rules;
    rules.logic->SetState(RulesAiming);
    rules.board->gun->SetSuperGuide(true);
    RulesTestSeam::AimOf(*rules.logic).mAimAngle = Deg(270);
    MovePointer(*rules.logic);
    EXPECT_TRUE(rules.logic->GetAim().mAimFromMouse);
    RulesTestSeam::AimOf(*rules.logic).mAimFromMouse = false;
    Turn(*rules.logic, 1);
    EXPECT_NEAR(rules.logic->GetAim().mAimAngle, Deg(270.1f), 1e-5f);
    EXPECT_EQ(rules.logic->GetAim().mAimLockTicks, 30);
    EXPECT_TRUE(rules.board->gun->mMeasureBounce);
    for (int i = 0; i < 29; ++i)
        StepRules(*rules.logic);
    MovePointer(*rules.logic);
    EXPECT_FALSE(rules.logic->GetAim().mAimFromMouse);
    StepRules(*rules.logic);
    MovePointer(*rules.logic);
    EXPECT_TRUE(rules.logic->GetAim().mAimFromMouse);
}

TEST(LogicMgrAim, SuperGuideStepFollowsTheBounceChange)
{
    const struct {
        float change;
        float step;
    } cases[] = {{1, 0.01f}, {0.5f, 0.01f}, {0.05f, 0.04f}, {0.01f, 0.1f}, {0.0001f, 0.1f}};
    for (const auto& c : cases) {
        AimRules rules;
        rules.logic->SetState(RulesAiming);
        rules.board->gun->SetSuperGuide(true);
        rules.board->gun->mBounceChange = c.change;
        RulesTestSeam::AimOf(*rules.logic).mAimAngle = Deg(270);
        Turn(*rules.logic, -1);
        EXPECT_NEAR(rules.logic->GetAim().mKeyAimStep, c.step, 1e-6f) << c.change;
        EXPECT_NEAR(rules.logic->GetAim().mAimAngle, Deg(270 - c.step), 1e-5f) << c.change;
    }
    // Not while the computer plays, nor outside aiming.
    AimRules rules;
    RulesTestSeam::AimOf(*rules.logic).mAimAngle = Deg(270);
    Turn(*rules.logic, 1);
    EXPECT_EQ(rules.logic->GetAim().mAimAngle, Deg(270));
}

TEST(LogicMgrAim, ClickCocksAndFiresEightSubStepsLater)
{
    AimRules rules;
    rules.logic->SetState(RulesAiming);
    rules.board->LoadBallIntoGun(false);
    RulesTestSeam::AimOf(*rules.logic).mLoadDelay = 3;
    Press(*rules.logic, 400, 300, 1);
    EXPECT_FALSE(rules.logic->GetAim().mFireRequested) << "still loading";
    RulesTestSeam::AimOf(*rules.logic).mLoadDelay = 0;
    Press(*rules.logic, 400, 300, 1);
    EXPECT_TRUE(rules.logic->GetAim().mFireRequested);
    StepRules(*rules.logic);
    EXPECT_EQ(rules.board->CountSounds(SOUND_CANNONCOCK), 1);
    EXPECT_TRUE(rules.logic->GetAim().mFireCocked);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesAiming) << i;
        StepRules(*rules.logic);
    }
    // The firing step stops where the shot starts, before its sound and the rest of the step.
    rules.logic->Update();
    EXPECT_TRUE(rules.logic->IsStepHeldAtShotStart());
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesBallInPlay);
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 0);
    EXPECT_EQ(rules.board->CountSounds(SOUND_CANNONSHOT), 0);
    rules.logic->FinishStep();
    EXPECT_FALSE(rules.logic->IsStepHeldAtShotStart());
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 1);
    EXPECT_EQ(rules.board->CountSounds(SOUND_CANNONSHOT), 1);
    ASSERT_EQ(rules.board->world.GetBalls().size(), 1u);
    EXPECT_FALSE(rules.board->gun->HasLoadedBall());
    EXPECT_EQ(rules.logic->GetLevel().mPlayerStats[0].mShots, 1);
    EXPECT_EQ(rules.board->CountCalls("shotstarted"), 1);
    EXPECT_FALSE(rules.logic->GetAim().mFireCocked);
}

TEST(LogicMgrAim, FlipperClickAndReleaseSwingAndRecord)
{
    AimRules rules;
    RefPtr<PhysObj> flipper(new PhysObj());
    flipper->mId = "flipper";
    flipper->mMover = new Mover();
    flipper->mMover->mPeriod = 40;
    rules.board->world.AddObject(flipper.Get());
    rules.logic->PowerTurns(PowerFlippers, 0) = 1;
    rules.logic->SetState(RulesBallInPlay);
    RulesTestSeam::FlowOf(*rules.logic).mStateSteps = 12;
    Press(*rules.logic, 100, 100, 1);
    EXPECT_EQ(rules.board->CountSounds(SOUND_FLIPPERUP), 1);
    EXPECT_TRUE(rules.logic->GetAim().mButtonHeld);
    flipper->SetMoverTime(20); // travelled up
    RulesTestSeam::FlowOf(*rules.logic).mStateSteps = 30;
    Release(*rules.logic, 1);
    EXPECT_EQ(rules.board->CountSounds(SOUND_FLIPPERDOWN), 1);
    ASSERT_EQ(rules.logic->GetShot().mInputEvents.size(), 2u);
    EXPECT_EQ(rules.logic->GetShot().mInputEvents.front().tick, 12);
    EXPECT_FALSE(rules.logic->GetShot().mInputEvents.front().released);
    EXPECT_EQ(rules.logic->GetShot().mInputEvents.back().tick, 30);
    EXPECT_TRUE(rules.logic->GetShot().mInputEvents.back().released);
}

TEST(LogicMgrAim, AClickInSlowMotionEndsItEarlyOutsideAReplay)
{
    for (const bool replay : {false, true}) {
        AimRules rules;
        rules.logic->SetState(RulesBallInPlay);
        rules.logic->mSetup.mReplay = replay;
        rules.board->slow.mSlowMotion = true;
        RulesTestSeam::FlowOf(*rules.logic).mSlowMotionAllowed = true;
        Press(*rules.logic, 100, 100, 1);
        EXPECT_EQ(rules.logic->GetFlow().mSlowMotionAllowed, replay) << replay;
        EXPECT_EQ(rules.board->CountCalls("cutslowmotion"), replay ? 0 : 1) << replay;
    }
}

TEST(LogicMgrAim, HumanClicksDuringTheComputersShotLeaveNoEvent)
{
    AimRules rules;
    rules.logic->mPlayers.mComputer = {true, false};
    rules.logic->SetState(RulesBallInPlay);
    Press(*rules.logic, 100, 100, 1);
    Release(*rules.logic, 1);
    EXPECT_TRUE(rules.logic->GetShot().mInputEvents.empty());
}

TEST(LogicMgrAim, ComputerFlipperHoldsAreFiveFiftyFiveOrHundredFive)
{
    SeedRandomNumbers(11);
    std::multiset<int> holds;
    for (int trial = 0; trial < 300; ++trial) {
        AimRules rules;
        rules.logic->mPlayers.mComputer = {true, false};
        rules.logic->SetState(RulesBallInPlay);
        Ball* ball = rules.board->AddBall(20, 420); // window (95, 460): the left flipper's zone
        ball->SetVelocity(4, 0); // fast, left of window x 130: holds longer
        RulesTestSeam::AimOf(*rules.logic).mAiLastFlipTick = -1000;
        RulesTestSeam::AimOf(*rules.logic).mAiNextFlipTick = -1;
        RulesTestSeam::FlowOf(*rules.logic).mStateSteps = 200;
        for (int i = 0; i < 50 && rules.logic->GetAim().mAiNextFlipTick < 0; ++i)
            rules.logic->AiFlipperControl();
        ASSERT_GE(rules.logic->GetAim().mAiNextFlipTick, 0);
        holds.insert(rules.logic->GetAim().mAiNextFlipTick - 200);
        ASSERT_EQ(rules.logic->GetShot().mInputEvents.size(), 1u);
        EXPECT_EQ(rules.logic->GetShot().mInputEvents.front().tick, 199) << "a forced press counts one sub-step earlier";
        RulesTestSeam::FlowOf(*rules.logic).mStateSteps = rules.logic->GetAim().mAiNextFlipTick;
        rules.logic->AiFlipperControl();
        EXPECT_EQ(rules.logic->GetAim().mAiNextFlipTick, -1);
        EXPECT_EQ(rules.logic->GetShot().mInputEvents.size(), 2u);
    }
    EXPECT_GT(holds.count(5), 0u);
    EXPECT_GT(holds.count(55), 0u);
    EXPECT_GT(holds.count(105), 0u);
    EXPECT_EQ(holds.count(5) + holds.count(55) + holds.count(105), holds.size());
}

TEST(LogicMgrAim, ZenMessages)
{
    using Z = LogicMgr::ZenResult;
    const Z aimed{3, 10000, 1000};
    const struct {
        const Z* a;
        Z b;
        bool clear;
        const char* message;
    } cases[] = {
        {nullptr, {}, false, "Zen Achieved!"},
        {&aimed, {3, 9000, 900}, false, "No Improvement!"},
        {&aimed, {2, 15000, 1450}, false, "50% More Zen!"},
        {&aimed, {2, 15000, 1410}, false, "50% More Zen!"},
        {&aimed, {0, 9000, 6000}, false, "MAXIMUM ZEN ACHIEVED!!"},
        {&aimed, {0, 9000, 6000}, true, "No Improvement!"},
        {&aimed, {1, 20000, 800}, false, "Zen Achieved!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogicMgr::ZenMessage(c.a, &c.b, c.clear), c.message) << c.b.pegPoints;
    const Z cleared{0, 10000, 1000};
    EXPECT_EQ(LogicMgr::ZenMessage(&cleared, nullptr, false), "No Improvement!");
}

TEST(LogicMgrAim, AimAssistByRetriesStageAndBalls)
{
    const struct {
        int progress;
        int retries;
        int balls;
        bool assist;
    } cases[] = {
        {0, 0, 6, true},   // the very first level helps with six balls left
        {0, 0, 7, false},  //
        {1, 2, 1, true},   // first stage: two retries, one ball
        {1, 2, 2, false},  //
        {6, 2, 1, false},  // later stages count one retry less
        {6, 3, 1, true},   //
        {6, 5, 3, true},   //
        {6, 5, 4, false},  //
    };
    for (const auto& c : cases) {
        AimRules rules;
        rules.board->level.mGameMode = GameModeAdventure;
        RulesTestSeam::LevelOf(*rules.logic).mProgress = c.progress;
        RulesTestSeam::LevelOf(*rules.logic).mLevelRetries = c.retries;
        rules.logic->mPlayers.mBallsLeft = {c.balls, 0};
        EXPECT_EQ(rules.logic->NeedsAimAssist(), c.assist) << c.progress << " " << c.retries << " " << c.balls;
    }
    AimRules duel;
    duel.logic->mPlayers.mBallsLeft = {0, 0};
    EXPECT_FALSE(duel.logic->NeedsAimAssist()) << "only in the adventure";
    RulesTestSeam::PowersOf(*duel.logic).mSuperShot = true;
    EXPECT_TRUE(duel.logic->NeedsAimAssist());
}

} // namespace
} // namespace Kova
