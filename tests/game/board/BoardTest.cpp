// The board's construction and destruction order, its dialogs' removal, the
// pending level count and the pause nesting.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/widgets/ButtonWidget.h"
#include "game/rules/AIMgr.h"
#include "game/board/DebugMgr.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "tests/support/BoardTestSeam.h"

namespace Kova::Test {
namespace {

using BoardTest = BoardFixture;

TEST_F(BoardTest, NewBoardHoldsItsManagersGunAndButtons)
{
    // The rules come in their place among the managers.
    bool checked = false;
    auto factory = [&checked](Board& b) -> std::unique_ptr<BoardRules> {
        EXPECT_TRUE(b.mMatch.HasSearch() && b.mMatch.HasEffects() && b.mMatch.HasTexts() && b.mMatch.HasSounds() && b.mDebugMgr &&
                    b.mInterfaceMgr);
        EXPECT_FALSE(b.mReplayDialog || b.mEndLevelDialog || b.mSlotMachineDialog);
        checked = true;
        return std::make_unique<ScriptedRules>(b);
    };
    Board fresh(host, factory);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(fresh.mReplayDialog && fresh.mEndLevelDialog && fresh.mSlotMachineDialog);

    EXPECT_TRUE(fresh.mMatch.GetWorld().GetObjects().empty());
    EXPECT_TRUE(fresh.mMatch.GetWorld().GetBalls().empty());
    EXPECT_EQ(fresh.mMatch.GetWorld().GetGun()->mWorld, &fresh.mMatch.GetWorld());
    EXPECT_NE(fresh.mMatch.GetWorld().GetGun()->mHost, nullptr);
    EXPECT_FLOAT_EQ(Board::FieldX + fresh.mMatch.GetWorld().GetGun()->mCenterX, 400.0f);
    EXPECT_FLOAT_EQ(Board::FieldY + fresh.mMatch.GetWorld().GetGun()->mCenterY, 70.0f);
    EXPECT_TRUE(fresh.HasChild(fresh.mMenuButton.get()));
    EXPECT_TRUE(fresh.HasChild(fresh.mReplayButton.get()));
    EXPECT_EQ(fresh.mMenuButton->mX, 12);
    EXPECT_EQ(fresh.mMenuButton->mY, 540);
    EXPECT_EQ(fresh.mReplayButton->mX, 736);
    EXPECT_EQ(fresh.mReplayButton->mY, 540);
    EXPECT_FALSE(fresh.mMenuButton->mDisabled);
    EXPECT_TRUE(fresh.mReplayButton->mDisabled);
    EXPECT_EQ(fresh.GetInputFilter().mTypedWords.size(), static_cast<std::size_t>(Board::TypedWordCount));
    // Reset in full as the last step.
    const auto& calls = static_cast<ScriptedRules&>(fresh.GetRules()).calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Reset full");
    EXPECT_EQ(fresh.mMatch.GetSlowMotion().mSlowSpeed, 250);
    EXPECT_FALSE(fresh.mMatch.GetSlowMotion().mSlowMotion);
    EXPECT_TRUE(fresh.mMatch.GetZoomState().mZoomEnabled);
    EXPECT_EQ(fresh.GetStepping().mStepBudget, -1);
}

TEST_F(BoardTest, DestructionDeletesTheManagersInOrder)
{
    bool checked = false;
    Board* b = board.get();
    rules->onDestroy = [b, &checked] {
        // Everything created before the rules is gone; what came after is not yet.
        EXPECT_FALSE(b->mMatch.HasSearch() || b->mDebugMgr || b->mMatch.HasEffects() || b->mMatch.HasTexts() || b->mInterfaceMgr ||
                     b->mLevelEditor);
        EXPECT_TRUE(b->mMatch.HasSounds() && b->mReplayDialog && b->mEndLevelDialog && b->mSlotMachineDialog);
        checked = true;
    };
    board.reset();
    EXPECT_TRUE(checked);
}

TEST_F(BoardTest, DeletingTheBoardTakesItsDialogsOutOfTheManagerFirst)
{
    manager().AddChild(board.get());
    board->ShowEndLevelDialog();
    manager().AddChild(board->mSlotMachineDialog.get());
    const Widget* endLevel = board->mEndLevelDialog.get();
    const Widget* slotMachine = board->mSlotMachineDialog.get();
    ASSERT_TRUE(manager().HasChild(endLevel));
    ASSERT_TRUE(manager().HasChild(slotMachine));
    manager().RemoveChild(board.get());
    // Leaving the manager takes the slot machine down; the shown end-level
    // dialog slides out and leaves once it is above the window.
    EXPECT_FALSE(manager().HasChild(slotMachine));
    EXPECT_TRUE(board->mEndLevelDialog->mClosing);
    for (int i = 0; i < 100 && manager().HasChild(endLevel); ++i)
        board->mEndLevelDialog->Update();
    EXPECT_FALSE(manager().HasChild(endLevel));

    board->ShowEndLevelDialog();
    manager().AddChild(board->mSlotMachineDialog.get());
    board.reset();
    EXPECT_FALSE(manager().HasChild(endLevel));
    EXPECT_FALSE(manager().HasChild(slotMachine));
}

TEST_F(BoardTest, PendingLevelIsCountedOnce)
{
    BoardTestSeam::FlowOf(*board).mLevelCompletePending = true;
    board->mEndLevelDialog->mResultIndex = 4;
    board->CommitPendingLevelComplete();
    board->CommitPendingLevelComplete();
    EXPECT_EQ(host.finishedLevels, std::vector<int>{4});

    BoardTestSeam::FlowOf(*board).mLevelCompletePending = true;
    board->mEndLevelDialog->mResultIndex = 12;
    board.reset();
    EXPECT_EQ(host.finishedLevels, (std::vector<int>{4, 12}));
}

TEST_F(BoardTest, PauseNestsAndResumeReplaysTheMouse)
{
    ShowAndStart();
    SetMouse(300, 200);
    board->Pause(true);
    board->Pause(true);
    EXPECT_FALSE(board->mMenuButton->mMouseVisible);
    EXPECT_FALSE(board->mReplayButton->mMouseVisible);
    board->Pause(false);
    EXPECT_TRUE(board->IsPaused());
    EXPECT_FALSE(board->GetStepping().mResumed);
    rules->calls.clear();

    board->Pause(false);
    EXPECT_FALSE(board->IsPaused());
    EXPECT_TRUE(board->GetStepping().mResumed);
    EXPECT_EQ(board->GetStepping().mUpdateCountAtResume, board->mUpdateCount);
    board->ReadInput();
    EXPECT_EQ(rules->calls, std::vector<std::string>{"Move"});

    board->Pause(false);
    EXPECT_EQ(board->mMatch.GetDialogs().pauseCount, 0);

    // The next update gives the mouse back to the HUD.
    board->Update();
    EXPECT_FALSE(board->GetStepping().mResumed);
    EXPECT_TRUE(board->mMenuButton->mMouseVisible);
}

TEST_F(BoardTest, PausedUpdateRunsNoSubStepAndSlidesTheHud)
{
    ShowAndStart();
    const int before = rules->updates;
    board->Pause(true);
    for (int i = 0; i < 12; ++i)
        board->Update();
    EXPECT_EQ(rules->updates, before);
    EXPECT_EQ(board->GetView().mHudSlide, 10);
    board->Pause(false);
    board->Update();
    EXPECT_EQ(board->GetView().mHudSlide, 9);
    EXPECT_EQ(rules->updates, before + 1);
}

TEST_F(BoardTest, AMagicHatJoinsTheBoardThatLoadsItsBall)
{
    // Not the application's current board, and another one that is.
    std::unique_ptr<Board> current = std::make_unique<Board>(host);
    SetCurrentBoard(current.get());
    board->mMatch.LoadBallIntoGun(true);
    const Ball* hat = board->mMatch.GetWorld().GetGun()->mLoadedBall->mHat.Get();
    ASSERT_NE(hat, nullptr);
    ASSERT_EQ(board->mMatch.GetWorld().GetObjects().size(), 1u);
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects().front().Get(), hat);
    EXPECT_TRUE(board->mMatch.GetWorld().GetCollisionMgr().IsRegistered(*hat));
    EXPECT_TRUE(current->mMatch.GetWorld().GetObjects().empty());
    current.reset();
    EXPECT_EQ(GetCurrentBoard(), nullptr);
}

TEST_F(BoardTest, TheCurrentBoardsHelpersUseItsField)
{
    board.reset();
    ASSERT_EQ(GetCurrentBoard(), nullptr);
    EXPECT_EQ(ToBoardX(400), 400);
    EXPECT_EQ(ToBoardY(70), 70);
    EXPECT_EQ(GetMouseBoardX(), 0);
    EXPECT_EQ(GetMouseBoardY(), 0);

    board = std::make_unique<Board>(host, MakeScriptedRules(&rules));
    SetCurrentBoard(board.get());
    EXPECT_EQ(ToBoardX(400), 325);
    EXPECT_EQ(ToBoardY(70), 30);
    SetMouse(100, 50);
    EXPECT_EQ(GetMouseBoardX(), 25);
    EXPECT_EQ(GetMouseBoardY(), 10);
    board.reset();
    EXPECT_EQ(GetCurrentBoard(), nullptr);
    EXPECT_EQ(ToBoardX(400), 400);
}

} // namespace
} // namespace Kova::Test
