// The real rules on a real board answer what the board asks of them: the
// level's win for the profile's records and the guide's reveal.

#include "game/board/Board.h"

#include "tests/support/RulesHarness.h"
#include "tests/support/ScriptedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Kova::Test {
namespace {

TEST(BoardRulesAnswers, AWonAdventureLevelIsRecordedAsBeaten)
{
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        RulesHarness harness;
        ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeAdventure));
        LogicMgr& logic = harness.Logic();
        if (won)
            logic.mOrangePegs.clear();
        logic.mBallsLeft = {0, 0};
        logic.StartTurn(true);
        ASSERT_EQ(logic.mState, RulesLevelOver);
        const std::vector<std::string>& records = harness.host.records;
        EXPECT_EQ(std::count(records.begin(), records.end(), "Beaten first_light 0"), won ? 1 : 0);
    }
}

TEST(BoardRulesAnswers, GuideRevealCountsUpOnceTheBallIsLoaded)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    const BoardRules& rules = harness.Logic();
    std::vector<int> seen{rules.GetGuideRevealCounter()};
    for (int i = 0; i < 100 && seen.back() != 0; ++i) {
        harness.Step();
        if (rules.GetGuideRevealCounter() != seen.back())
            seen.push_back(rules.GetGuideRevealCounter());
    }
    // 1 while the ball drops into the launcher, then one count a sub-step up to 29, then shown whole.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 0);
    EXPECT_EQ(seen[seen.size() - 2], 29);
    for (std::size_t i = 2; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] + 1);
}

} // namespace
} // namespace Kova::Test
