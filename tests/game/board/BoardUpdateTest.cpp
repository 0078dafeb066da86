// The board's update: sub-steps per update, what runs only in the last one,
// balls leaving the field, slow motion, the look-ahead and the zoom.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/widgets/ButtonWidget.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "framework/resources/DataSync.h"
#include "game/physics/Gun.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/PowerType.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <algorithm>

namespace Kova::Test {
namespace {

// Counts its physics updates and keeps the interpolation fractions it is given.
class ProbeObj : public PhysObj {
public:
    int updates = 0;
    std::vector<float> fractions;
    void Update() override { ++updates; }
    void Interpolate(float fraction) override { fractions.push_back(fraction); }
};

class BoardUpdateTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        ShowAndStart();
        rules->updates = 0;
    }

    // The rules' updates (one per sub-step) of one board update.
    int SubStepsOfOneUpdate()
    {
        const int before = rules->updates;
        board->Update();
        return rules->updates - before;
    }

    Ball* AddBall(float x, float y, float vx = 0, float vy = 0)
    {
        RefPtr<Ball> ball(new Ball(false));
        ball->Teleport(x, y);
        ball->SetVelocity(vx, vy);
        board->AddPhysObj(ball.Get());
        return ball.Get();
    }
};

TEST_F(BoardUpdateTest, SubStepsPerUpdate)
{
    const struct {
        const char* name;
        bool rightHeld;
        int state;
        bool replay;
        int mouseX, mouseY;
        int extra;
        int expected;
        bool slowMotionStopped;
    } cases[] = {
        {"normal", false, RulesAiming, false, 300, 300, 0, 1, false},
        {"speed-up while aiming", true, RulesAiming, false, 300, 300, 0, 8, true},
        {"speed-up in the level intro", true, RulesLevelIntro, false, 300, 300, 0, 8, true},
        {"no speed-up with the ball in play", true, RulesBallInPlay, false, 300, 300, 0, 1, false},
        {"no speed-up over the replay button", true, RulesAiming, false, 750, 560, 0, 1, false},
        {"replay fast-forward", true, RulesBallInPlay, true, 510, 20, 0, 4, true},
        {"replay fast-forward over the replay button", true, RulesAiming, true, 750, 560, 0, 4, true},
        {"replay without the right button", false, RulesBallInPlay, true, 300, 300, 0, 1, false},
        {"queued extra steps", false, RulesAiming, false, 300, 300, 3, 4, false},
        {"queued extra steps and the speed-up", true, RulesAiming, false, 300, 300, 2, 10, true},
    };
    for (const auto& c : cases) {
        RulesTestSeam::FlowOf(*rules).mState = c.state;
        rules->mSetup.mReplay = c.replay;
        HoldRightButton(c.rightHeld);
        SetMouse(c.mouseX, c.mouseY);
        BoardTestSeam::SteppingOf(*board).mExtraSteps = c.extra;
        board->mMatch.slowMotion.mSlowMotion = true;
        board->mMatch.slowMotion.mSlowSpeed = 1000;
        EXPECT_EQ(SubStepsOfOneUpdate(), c.expected) << c.name;
        EXPECT_EQ(board->GetStepping().mExtraSteps, 0) << c.name;
        EXPECT_EQ(!board->mMatch.GetSlowMotion().mSlowMotion, c.slowMotionStopped) << c.name;
    }
}

TEST_F(BoardUpdateTest, OnlyTheLastSubStepRunsTheLauncherCollisionsAndRemoval)
{
    Ball* gone = AddBall(300, 700);
    std::vector<bool> present;
    rules->onUpdate = [&] { present.push_back(board->FindPhysObj(gone, false) < board->mMatch.GetWorld().GetObjects().size()); };
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    HoldRightButton(true);
    const int tick = board->mMatch.GetWorld().GetGun()->mTick;
    EXPECT_EQ(SubStepsOfOneUpdate(), 8);
    EXPECT_EQ(present, std::vector<bool>(8, true));
    EXPECT_TRUE(board->mMatch.GetWorld().GetBalls().empty());
    EXPECT_EQ(board->mMatch.GetWorld().GetGun()->mTick, tick + 1);

    // With the ball in play every sub-step runs them.
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    HoldRightButton(false);
    BoardTestSeam::SteppingOf(*board).mExtraSteps = 2;
    EXPECT_EQ(SubStepsOfOneUpdate(), 3);
    EXPECT_EQ(board->mMatch.GetWorld().GetGun()->mTick, tick + 4);
}

TEST_F(BoardUpdateTest, NoSubStepBeforeTheTitleCardIsAFifthIn)
{
    Board fresh(host, MakeScriptedRules(&rules));
    fresh.Resize(0, 0, 800, 600);
    manager().AddChild(&fresh);
    AddBall(300, 300);
    for (int i = 0; i < 13; ++i)
        fresh.Update();
    EXPECT_EQ(rules->updates, 0);
    fresh.Update();
    fresh.Update();
    EXPECT_GT(rules->updates, 0);

    // The right button plays the entry eight times as fast.
    fresh.mMatch.SetUpTitleCurves();
    rules->updates = 0;
    HoldRightButton(true);
    fresh.Update();
    EXPECT_EQ(rules->updates, 0);
    fresh.Update();
    EXPECT_GT(rules->updates, 0);
    manager().RemoveChild(&fresh);
}

TEST_F(BoardUpdateTest, BallsLeaveOnlyWhollyOutsideTheGrownField)
{
    board->mMatch.GetWorldToChange()->SetGravity(0);
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    const struct {
        float x, y;
        bool leaves;
    } cases[] = {
        {300, 575, false}, {300, 577, true}, {665, 300, false}, {667, 300, true},
        {-15, 300, false}, {-17, 300, true}, {300, -15, false}, {300, -17, true},
    };
    for (const auto& c : cases) {
        Ball* ball = AddBall(c.x, c.y);
        ball->SetRadius(6);
        board->Update();
        EXPECT_EQ(board->FindPhysObj(ball, false) == board->mMatch.GetWorld().GetObjects().size(), c.leaves) << c.x << ", " << c.y;
        board->mMatch.RemoveObject(ball);
    }
}

TEST_F(BoardUpdateTest, SlowMotionRunsEveryTenthSubStepThenRampsBack)
{
    RefPtr<ProbeObj> probe(new ProbeObj);
    board->AddPhysObj(probe.Get());
    RulesTestSeam::FlowOf(*rules).mSlowMotionAllowed = true;
    rules->StartSlowMotion();
    const int counter = board->mMatch.GetLevel().mStepCounter;
    for (int i = 0; i < 10; ++i)
        board->Update();
    EXPECT_EQ(probe->updates, 1);
    ASSERT_EQ(probe->fractions.size(), 10u);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(probe->fractions[static_cast<std::size_t>(i)], 0.1f * static_cast<float>(i + 1)) << i;
    EXPECT_FLOAT_EQ(probe->fractions[9], 0.0f);
    for (int i = 10; i < 100; ++i)
        board->Update();
    EXPECT_EQ(probe->updates, 10);
    EXPECT_EQ(board->mMatch.GetLevel().mStepCounter, counter + 10);
    EXPECT_TRUE(board->mMatch.GetSlowMotion().mSlowRampBack);

    // 45 sub-steps of ramp, one sigh on the way.
    for (int i = 0; i < 44; ++i)
        board->Update();
    EXPECT_TRUE(board->mMatch.GetSlowMotion().mSlowMotion);
    EXPECT_EQ(board->mMatch.GetSlowMotion().mSlowSpeed, 980);
    board->Update();
    EXPECT_FALSE(board->mMatch.GetSlowMotion().mSlowMotion);
    EXPECT_EQ(board->mMatch.GetSlowMotion().mSlowSpeed, 250);
    EXPECT_EQ(rules->sighs, 1);
    EXPECT_GE(rules->slowMotionOffs, 1);
}

TEST_F(BoardUpdateTest, LookAheadStartsSlowMotionForABallAboutToHitTheLastTarget)
{
    board->mMatch.GetWorldToChange()->SetGravity(0);
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(10);
    peg->Teleport(300, 300);
    board->AddPhysObj(peg.Get());
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->targetPegsLeft = 1;
    rules->lastTarget = peg.Get();

    // Not allowed: nothing.
    Ball* ball = AddBall(300, 260, 0, 3);
    board->Update();
    EXPECT_FALSE(board->mMatch.GetSlowMotion().mSlowMotion);

    // Heading away: nothing.
    RulesTestSeam::FlowOf(*rules).mSlowMotionAllowed = true;
    ball->Teleport(300, 240);
    ball->SetVelocity(0, -3);
    board->Update();
    EXPECT_FALSE(board->mMatch.GetSlowMotion().mSlowMotion);

    ball->Teleport(300, 265);
    ball->SetVelocity(0, 3);
    board->Update();
    EXPECT_TRUE(board->mMatch.GetSlowMotion().mSlowMotion);
    EXPECT_TRUE(board->mMatch.GetZoomState().mZoomRequested);
    EXPECT_EQ(std::count(rules->calls.begin(), rules->calls.end(), "StartSlowMotion"), 1);

    // Already slow: the zoom holds longer instead.
    rules->startsSlowMotion = false;
    board->mMatch.zoom.mZoomHold = 3;
    ball->Teleport(300, 265);
    ball->SetVelocity(0, 3);
    board->mMatch.slowMotion.mSlowAccumulator = 999;
    board->Update();
    EXPECT_EQ(std::count(rules->calls.begin(), rules->calls.end(), "StartSlowMotion"), 1);
    EXPECT_GE(board->mMatch.GetZoomState().mZoomHold, 19);
}

TEST_F(BoardUpdateTest, SpaceBlastLooksAheadAtGreenPegsNearTheTargets)
{
    board->mMatch.GetWorldToChange()->SetGravity(0);
    RefPtr<Ball> green(new Ball(true));
    green->SetRadius(10);
    green->Teleport(300, 300);
    board->AddPhysObj(green.Get());
    RefPtr<Ball> target(new Ball(true));
    target->Teleport(360, 300);
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    RulesTestSeam::FlowOf(*rules).mSlowMotionAllowed = true;
    rules->mPlayers.mPlayerPowers = {PowerSpaceBlast, PowerNone};
    rules->targetPegsLeft = 4;
    rules->orangePegsLeft = 4;
    rules->greens = {green.Get()};

    // A target more than 100 away from the green peg: no slow motion.
    RefPtr<Ball> far(new Ball(true));
    far->Teleport(300, 420);
    rules->openTargets = {target.Get(), far.Get()};
    Ball* ball = AddBall(300, 265, 0, 3);
    board->Update();
    EXPECT_FALSE(board->mMatch.GetSlowMotion().mSlowMotion);

    rules->openTargets = {target.Get()};
    ball->Teleport(300, 265);
    ball->SetVelocity(0, 3);
    board->Update();
    EXPECT_TRUE(board->mMatch.GetSlowMotion().mSlowMotion);

    // Another player's power arms nothing.
    board->mMatch.SetSlowMotion(false, 250);
    rules->mPlayers.mCurPlayer = 1;
    ball->Teleport(300, 265);
    ball->SetVelocity(0, 3);
    board->Update();
    EXPECT_FALSE(board->mMatch.GetSlowMotion().mSlowMotion);
}

TEST_F(BoardUpdateTest, ZoomGrowsInFiftySubStepsAndHolds)
{
    board->mMatch.GetWorldToChange()->SetGravity(0);
    AddBall(300, 450);
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->StartSlowMotion();
    for (int i = 0; i < 49; ++i)
        board->Update();
    EXPECT_LT(board->mMatch.GetZoomState().mZoom, 1.0f);
    board->Update();
    EXPECT_EQ(board->mMatch.GetZoomState().mZoom, 1.0f);
    EXPECT_FALSE(board->mMatch.GetZoomState().mZoomRequested);
    EXPECT_EQ(board->mMatch.GetZoomState().mZoomFrames, 20);
    EXPECT_FALSE(board->mMenuButton->mWantsHandCursor);
    // The view looks ahead of a ball low in the field.
    EXPECT_FLOAT_EQ(board->mMatch.GetZoomState().mZoomCenterX, 375.0f);
    EXPECT_FLOAT_EQ(board->mMatch.GetZoomState().mZoomCenterY, 580.0f);
    for (int i = 0; i < 11; ++i)
        board->Update();
    EXPECT_EQ(board->mMatch.GetZoomState().mZoom, 1.0f);
    board->Update();
    EXPECT_LT(board->mMatch.GetZoomState().mZoom, 1.0f);

    // Slow motion off: the zoom falls by 0.01 a sub-step and the hand cursor comes back.
    board->mMatch.SetSlowMotion(false, 250);
    for (int i = 0; i < 120; ++i)
        board->Update();
    EXPECT_EQ(board->mMatch.GetZoomState().mZoom, 0.0f);
    EXPECT_EQ(board->mMatch.GetZoomState().mZoomFrames, 0);
    EXPECT_TRUE(board->mMenuButton->mWantsHandCursor);
}

TEST_F(BoardUpdateTest, TwoBallsNeverZoom)
{
    board->mMatch.GetWorldToChange()->SetGravity(0);
    AddBall(200, 300);
    AddBall(400, 300);
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->StartSlowMotion();
    board->Update();
    EXPECT_FALSE(board->mMatch.GetZoomState().mZoomRequested);
    EXPECT_EQ(board->mMatch.GetZoomState().mZoom, 0.0f);
}

TEST_F(BoardUpdateTest, SlotMachineHoldsTheSubStepsAndThePlayArea)
{
    board->mIsOver = true;
    SetMouse(300, 300);
    board->Update();
    EXPECT_TRUE(board->GetInputFilter().mMouseInPlayArea);
    board->ShowSlotMachine(nullptr, nullptr);
    EXPECT_TRUE(manager().HasChild(board->mSlotMachineDialog.get()));
    EXPECT_EQ(SubStepsOfOneUpdate(), 0);
    EXPECT_FALSE(board->GetInputFilter().mMouseInPlayArea);
    board->HideSlotMachine();
    EXPECT_FALSE(manager().HasChild(board->mSlotMachineDialog.get()));
    EXPECT_EQ(board->GetStepping().mUpdateCountAtResume, 0);
    EXPECT_EQ(SubStepsOfOneUpdate(), 1);
    EXPECT_TRUE(board->GetInputFilter().mMouseInPlayArea);
}

TEST_F(BoardUpdateTest, SpecialStateOfTheLoadedOrAPlayingBall)
{
    EXPECT_FALSE(board->AnyBallInSpecialState());
    board->mMatch.LoadBallIntoGun(false);
    board->mMatch.GetWorld().GetGun()->mLoadedBall->mElectrified = true;
    EXPECT_TRUE(board->AnyBallInSpecialState());
    board->mMatch.GetWorld().GetGun()->mLoadedBall->mElectrified = false;
    AddBall(300, 300)->mElectrified = true;
    EXPECT_TRUE(board->AnyBallInSpecialState());
}

TEST_F(BoardUpdateTest, RunsWithTheApplicationsCharacterManager)
{
    CharacterMgr characters(nullptr);
    host.characterMgr = &characters;
    Board withCharacters(host, MakeScriptedRules(&rules));
    EXPECT_EQ(withCharacters.mMatch.GetCharacters(), &characters);
    withCharacters.Resize(0, 0, 800, 600);
    manager().AddChild(&withCharacters);
    withCharacters.mMatch.FinishTitleCurves();
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->StartSlowMotion();
    for (int i = 0; i < 30; ++i)
        withCharacters.Update();
    withCharacters.Pause(true);
    withCharacters.Update();
    withCharacters.Pause(false);
    EXPECT_EQ(rules->updates, 30);
    manager().RemoveChild(&withCharacters);
    host.characterMgr = nullptr;
}

TEST_F(BoardUpdateTest, ReplayButtonFollowsTheRulesAndTheSnapshots)
{
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    board->Update();
    EXPECT_TRUE(board->mReplayButton->mDisabled);
    board->mMatch.replay.snapshots.push_back(std::make_unique<DataWriter>());
    board->Update();
    EXPECT_FALSE(board->mReplayButton->mDisabled);
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    board->Update();
    EXPECT_TRUE(board->mReplayButton->mDisabled);
}

// Without an application or a widget manager the board plays from the input
// its driver gives the match: held keys turn the aim in every sub-step, the
// right button speeds the update up, and the pointer is the rules' pointer.
TEST(BoardMatchInputTest, ABoardInNoManagerPlaysFromTheMatchInput)
{
    constexpr int KeyLeft = 37;
    BoardTestEnvironment environment;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    Board board(host, MakeScriptedRules(&rules));
    ASSERT_EQ(board.GetManager(), nullptr);
    board.mMatch.FinishTitleCurves();
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    rules->calls.clear();

    MatchInput& input = board.mMatch.input;
    input.mouseX = 321;
    input.mouseY = 234;
    input.rightDown = true;
    input.keyDown[KeyLeft] = true;
    board.Update();
    EXPECT_EQ(std::count(rules->calls.begin(), rules->calls.end(), "Held left"), 8);
    EXPECT_EQ(board.GetMouseX(), 321);
    EXPECT_EQ(board.GetMouseY(), 234);

    input = MatchInput{};
    rules->calls.clear();
    board.Update();
    EXPECT_EQ(std::count(rules->calls.begin(), rules->calls.end(), "Held left"), 0);
    EXPECT_EQ(board.GetMouseX(), 0);

    // The actions are read once, in order, even by an update that runs no sub-step.
    board.mMatch.SetStartDelay(1);
    input.Add(MatchInput::Action::Kind::Press, 10, 20, 1);
    input.Add(MatchInput::Action::Kind::Release, 0, 0, 1);
    rules->calls.clear();
    const int updates = rules->updates;
    board.Update();
    EXPECT_EQ(rules->calls, (std::vector<std::string>{"Press 1", "Release 1"}));
    EXPECT_EQ(rules->updates, updates);
    EXPECT_TRUE(input.actions.empty());
    board.Update();
    EXPECT_EQ(rules->calls.size(), 2U);
}

} // namespace
} // namespace Kova::Test
