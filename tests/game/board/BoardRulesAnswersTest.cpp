// The real rules on a real board answer what the board asks of them: the
// level's win for the profile's records.

#include "game/board/Board.h"

#include "tests/support/RulesHarness.h"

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

} // namespace
} // namespace Kova::Test
