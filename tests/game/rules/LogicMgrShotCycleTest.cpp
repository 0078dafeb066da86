// A shot from the click to the next turn on a real board with a level of data/.

#include "game/rules/LogicMgr.h"

#include "game/board/Board.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/ScriptedPlay.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace Kova::Test {
namespace {

TEST(LogicMgrShotCycle, AClickFiresAndTheShotEndsInTheNextTurn)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    LogicMgr& logic = harness.Logic();
    logic.SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000)) << logic.GetFlow().mState;
    const int balls = logic.mPlayers.mBallsLeft[0];
    // Wait for the ball to reach the launcher, then click.
    for (int i = 0; i < 200 && logic.GetAim().mLoadDelay != 0; ++i)
        harness.Step();
    ASSERT_EQ(logic.GetAim().mLoadDelay, 0);
    RulesTestSeam::AimOf(logic).mAimAngle = 280 * 3.14159265f / 180;
    Press(logic, 320, 300, 1);
    ASSERT_TRUE(harness.RunUntilState(RulesBallInPlay, 20));
    EXPECT_EQ(logic.GetLevel().mPlayerStats[0].mShots, 1);
    EXPECT_EQ(logic.mPlayers.mBallsLeft[0], balls - 1);
    ASSERT_TRUE(harness.RunUntilState(RulesShotEnd, 6000));
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 3000));
    const std::vector<int>& states = harness.states;
    const auto at = std::find(states.begin(), states.end(), RulesBallInPlay);
    ASSERT_NE(at, states.end());
    EXPECT_EQ(std::vector<int>(at, states.end()).front(), RulesBallInPlay);
    EXPECT_NE(std::find(at, states.end(), RulesTurnEnd), states.end());
    EXPECT_GE(logic.mPlayers.mScores[0], 0);
    EXPECT_TRUE(logic.GetShot().mBallTrack.size() > 10u) << "the shot's balls were recorded";
}

TEST(LogicMgrShotCycle, TheMouseAimsAtThePointUnderThePointer)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));
    ScriptedPlay play(harness);
    // The gun stands at board (325, 30): window (400, 300) lies straight below it.
    play.Play({{0, InputKind::Move, 400, 300}}, 3000, RulesAiming);
    play.Play({{0, InputKind::Move, 401, 300}, {0, InputKind::Move, 400, 300}}, 5, -1);
    // Within one step of the solver's trial angles (a window-coordinate mix-up was 0.3 off).
    EXPECT_NEAR(harness.Logic().GetAim().mAimAngle, 3 * std::numbers::pi_v<float> / 2, 0.015f);
}

} // namespace
} // namespace Kova::Test
