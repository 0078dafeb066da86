// The pre-level dialogs are asked for the same way with or without a window:
// a match without one records the request, waits for its answer, and goes on
// once a driver gives the answer the dialog's button gives.

#include "tests/support/ScriptedPlay.h"

#include "game/board/Board.h"
#include "game/players/GameMode.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

namespace Kova::Test {
namespace {

TEST(MatchDialogs, AMatchWithoutAWindowWaitsForTheCharacterChoice)
{
    RulesHarness harness;
    harness.answersStartDialogs = false;
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));
    ScriptedPlay intro(harness);
    intro.Play({}, 5000, RulesWaitForDialogs);
    ASSERT_EQ(harness.Logic().GetFlow().mState, RulesWaitForDialogs);
    const MatchDialogs& dialogs = harness.GetBoard().mMatch.GetDialogs();
    EXPECT_EQ(dialogs.openRequest, MatchDialogs::Request::Character);
    EXPECT_TRUE(dialogs.boardDialogUp);
    harness.Run(300);
    EXPECT_EQ(harness.Logic().GetFlow().mState, RulesWaitForDialogs);

    harness.AnswerStartDialogs();
    EXPECT_EQ(dialogs.openRequest, MatchDialogs::Request::None);
    EXPECT_FALSE(dialogs.boardDialogUp);
    EXPECT_TRUE(harness.RunUntilState(RulesAiming, 500));
}

TEST(MatchDialogs, TheStageTipsAnswerOpensTheCharacterChoice)
{
    RulesHarness harness;
    harness.answersStartDialogs = false;
    harness.host.stageDialog = true;
    harness.host.stageTip = {true, "", "Aim well.", -1};
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));
    ScriptedPlay intro(harness);
    intro.Play({}, 5000, RulesWaitForDialogs);
    ASSERT_EQ(harness.Logic().GetFlow().mState, RulesWaitForDialogs);
    Board& board = harness.GetBoard();
    const MatchDialogs& dialogs = board.mMatch.GetDialogs();
    EXPECT_EQ(dialogs.openRequest, MatchDialogs::Request::Stage);
    EXPECT_TRUE(dialogs.characterFollowsStage);

    board.mMatch.AnswerStageDialog(dialogs.characterFollowsStage);
    EXPECT_EQ(board.mMatch.GetOpening().startDelay, 20);
    EXPECT_EQ(dialogs.openRequest, MatchDialogs::Request::Character);
    EXPECT_TRUE(dialogs.boardDialogUp);
    board.AnswerCharacterDialog();
    EXPECT_EQ(dialogs.openRequest, MatchDialogs::Request::None);
    EXPECT_TRUE(harness.RunUntilState(RulesAiming, 500));
}

// A replay plays what was recorded: no dialog is asked for.
TEST(MatchDialogs, AReplayAsksForNone)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));
    Board& board = harness.GetBoard();
    board.mMatch.SetPlayingReplayFile(true);
    EXPECT_FALSE(board.mMatch.ShowStartDialog(StartDialog::Character, false));
    EXPECT_EQ(board.mMatch.GetDialogs().openRequest, MatchDialogs::Request::None);
    EXPECT_FALSE(board.mMatch.GetDialogs().boardDialogUp);
}

} // namespace
} // namespace Kova::Test
