// The character on a real board: what it reads of the board, its rules, its
// host and its launcher, and the board's own entry points.

#include "game/rules/CharacterMgr.h"

#include "game/rules/CharacterMgr.h"

#include "framework/widgets/WidgetManager.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/rules/LogicMgr.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/RealRulesBoard.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kova {
namespace {

using CharacterBoardTest = Kova::Test::RealRulesBoardTest;

TEST_F(CharacterBoardTest, TheSceneReadsTheBoardTheRulesAndTheLauncher)
{
    board->mMatch.setup.level.stage = 4;
    board->mMatch.level.mGameMode = 1;
    board->mMatch.SetBoardDialogUp(true);
    board->mMatch.level.mCharacterForced = true;
    board->mMatch.level.mLevelsSinceResume = 3;
    board->mMatch.SetReplayCatchUp(7);
    BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = 12;
    app.widgetManager->mLastMouseX = 175;
    app.widgetManager->mLastMouseY = 240;
    board->CaptureInput();
    RefPtr<Ball> ball(new Ball(false));
    ball->Teleport(50, 60);
    board->mMatch.GetWorldToChange()->AddObject(ball.Get());

    RulesTestSeam::FlowOf(*logic).mState = RulesBallInPlay;
    RulesTestSeam::FlowOf(*logic).mStateSteps = 3;
    logic->mSetup.mReplay = true;
    logic->mPlayers.mCurPlayer = 1;
    logic->mPlayers.mComputer = {false, true};
    logic->mPlayers.mPlayerPowers = {PowerGuide, PowerZenBall};
    logic->PowerTurns(PowerZenBall, 1) = 2;
    logic->PowerTurns(PowerGuide, 1) = 9;
    RulesTestSeam::ShotOf(*logic).mBallX = 11;
    RulesTestSeam::ShotOf(*logic).mBallY = 22;
    RulesTestSeam::ShotOf(*logic).mGreenHitThisShot = true;
    RulesTestSeam::PresentationOf(*logic).mStatusText = "ZenShot!";
    RulesTestSeam::AimOf(*logic).mFireCocked = true;
    RulesTestSeam::AimOf(*logic).mFireRequested = true;
    RulesTestSeam::AimOf(*logic).mLoadDelay = 30;

    const CharacterScene scene = board->mMatch.GetCharacterScene();
    EXPECT_EQ(scene.rulesState, RulesBallInPlay);
    EXPECT_EQ(scene.stateSteps, 3);
    EXPECT_TRUE(scene.replay);
    EXPECT_EQ(scene.gameMode, 1);
    EXPECT_EQ(scene.curPlayer, 1);
    EXPECT_TRUE(scene.computerTurn);
    EXPECT_EQ(scene.mouseX, 100);
    EXPECT_EQ(scene.mouseY, 200);
    EXPECT_TRUE(scene.ballInPlay);
    EXPECT_EQ(scene.ballX, 50.0f);
    EXPECT_EQ(scene.ballY, 60.0f);
    EXPECT_EQ(scene.lastBallX, 11.0f);
    EXPECT_EQ(scene.lastBallY, 22.0f);
    EXPECT_FALSE(scene.hasAimPoint);
    EXPECT_TRUE(scene.boardDialogUp);
    EXPECT_TRUE(scene.characterForced);
    EXPECT_EQ(scene.currentStage, 4);
    EXPECT_EQ(scene.levelsSinceResume, 3);
    EXPECT_EQ(scene.frameCounter, 12);
    EXPECT_EQ(scene.powerType, PowerZenBall);
    EXPECT_EQ(scene.powerTurns, 2) << "the current player's turns of the current player's power";
    EXPECT_TRUE(scene.greenHitThisShot);
    EXPECT_TRUE(scene.statusTextShown);
    EXPECT_TRUE(scene.fireCocked);
    EXPECT_TRUE(scene.fireRequested);
    EXPECT_EQ(scene.replayCatchUp, 7);
    EXPECT_EQ(scene.loadDelay, 30);
    EXPECT_EQ(scene.gun, board->mMatch.GetWorld().GetGun().Get());

    // The board's entry points read the same scene.
    CharacterMgr characters(nullptr);
    characters.UpdateEyeTarget(board->mMatch.GetCharacterScene(), false);
    EXPECT_EQ(characters.mEyePointX, 125.0f);
    EXPECT_EQ(characters.mEyePointY, 100.0f);
}

} // namespace
} // namespace Kova
