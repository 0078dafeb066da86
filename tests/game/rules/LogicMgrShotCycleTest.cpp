// A shot from the click to the next turn on a real board with a level of data/.

#include "game/rules/LogicMgr.h"

#include "game/board/Board.h"
#include "tests/support/RulesHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kova::Test {
namespace {

TEST(LogicMgrShotCycle, AClickFiresAndTheShotEndsInTheNextTurn)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    LogicMgr& logic = harness.Logic();
    logic.SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000)) << logic.mState;
    const int balls = logic.mBallsLeft[0];
    // Wait for the ball to reach the launcher, then click.
    for (int i = 0; i < 200 && logic.mLoadDelay != 0; ++i)
        harness.Step();
    ASSERT_EQ(logic.mLoadDelay, 0);
    logic.mAimAngle = 280 * 3.14159265f / 180;
    logic.MouseDown(320, 300, 1, false, false);
    ASSERT_TRUE(harness.RunUntilState(RulesBallInPlay, 20));
    EXPECT_EQ(logic.mPlayerStats[0].mShots, 1);
    EXPECT_EQ(logic.mBallsLeft[0], balls - 1);
    ASSERT_TRUE(harness.RunUntilState(RulesShotEnd, 6000));
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 3000));
    const std::vector<int>& states = harness.states;
    const auto at = std::find(states.begin(), states.end(), RulesBallInPlay);
    ASSERT_NE(at, states.end());
    EXPECT_EQ(std::vector<int>(at, states.end()).front(), RulesBallInPlay);
    EXPECT_NE(std::find(at, states.end(), RulesTurnEnd), states.end());
    EXPECT_GE(logic.mScores[0], 0);
    EXPECT_TRUE(logic.mBallTrack.size() > 10u) << "the shot's balls were recorded";
}

} // namespace
} // namespace Kova::Test
