// The board's input: filters for pause, bubbles, HUD panels and dialogs, then
// the match's input record, which the rules read at the next update; the HUD
// buttons; typed words.

#include "game/board/Board.h"

#include "framework/widgets/ButtonWidget.h"
#include "game/controls/GlimoraButton.h"
#include "framework/widgets/WidgetManager.h"
#include "game/rules/AIMgr.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/DebugMgr.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <utility>

namespace Kova {

namespace {

constexpr int KeyEnter = 13;
constexpr int KeyLeft = 37;
constexpr int KeyRight = 39;
constexpr int MiddleClick = 3;

} // namespace

bool Board::IsMouseOnBubble() const
{
    return IsPointOnHelpBubble(GetMouseX(), GetMouseY());
}

void Board::MouseDown(int x, int y, int clickCount)
{
    CaptureInput();
    if (mStepping.mUpdateCountAtResume == mUpdateCount)
        return;
    if (mDebugMgr->MouseDown(x, y, clickCount))
        return;
    if (mMatch.GetDialogs().pauseCount > 0) {
        Pause(false);
        return;
    }
    if (IsMouseOnBubble())
        return;
    if (mInterfaceMgr->GetPanelHighlight(0) > 0 || mInterfaceMgr->GetPanelHighlight(1) > 0)
        return;
    if (clickCount == MiddleClick || !mInputFilter.mMouseInPlayArea)
        return;
    mMatch.AddInputAction(MatchInput::Action::Kind::Press, x, y, clickCount);
}

void Board::ReadInput()
{
    mMatch.ReadInput();
    // A press that put the master badge away leaves the board.
    if (!std::exchange(mFlow.mBadgeExitPending, false))
        return;
    // A challenge won: mode 4 celebrates what its results unlocked.
    if (mEndLevelDialog->mNewUnlocks)
        mHost.screens.ShowRoute(BoardRoute::ProgressScreen, 4);
    else
        mHost.screens.ShowRoute(BoardRoute::TrophyScreen, 0);
}

void Board::MouseUp(int /*x*/, int /*y*/, int clickCount)
{
    CaptureInput();
    if (mDebugMgr->MouseUp())
        return;
    if (mMatch.GetDialogs().pauseCount > 0 || mMatch.GetRules().mSetup.mReplay)
        return;
    if (IsMouseOnBubble())
        return;
    if (mInterfaceMgr->GetPanelHighlight(0) > 0 || mInterfaceMgr->GetPanelHighlight(1) > 0)
        return;
    // A press made in the play area is always released to the rules.
    mMatch.AddInputAction(MatchInput::Action::Kind::Release, 0, 0, clickCount);
}

void Board::MouseMove(int /*x*/, int /*y*/)
{
    CaptureInput();
    mMatch.AddInputAction(MatchInput::Action::Kind::Move);
}

void Board::MouseDrag(int x, int y)
{
    CaptureInput();
    mMatch.AddInputAction(MatchInput::Action::Kind::Drag, x, y);
}

void Board::MouseWheel(int delta)
{
    CaptureInput();
    if (mMatch.GetDialogs().pauseCount == 0)
        mMatch.AddInputAction(MatchInput::Action::Kind::Turn, 0, 0, delta);
}

void Board::MouseEnter()
{
    mDebugMgr->MouseEnter();
}

void Board::MouseLeave()
{
    mDebugMgr->MouseLeave();
}

void Board::KeyDown(int key)
{
    CaptureInput();
    if (mMatch.GetDialogs().boardDialogUp || mMatch.GetDialogs().pauseCount > 0)
        return;
    switch (key) {
    case KeyEnter:
        MouseDown(GetMouseX(), GetMouseY(), 1);
        break;
    case KeyLeft:
        mMatch.AddInputAction(MatchInput::Action::Kind::Turn, 0, 0, -1);
        break;
    case KeyRight:
        mMatch.AddInputAction(MatchInput::Action::Kind::Turn, 0, 0, 1);
        break;
    default:
        break;
    }
}

void Board::KeyUp(int key)
{
    CaptureInput();
    if (mMatch.GetDialogs().boardDialogUp || mMatch.GetDialogs().pauseCount > 0)
        return;
    if (key == KeyEnter)
        MouseUp(GetMouseX(), GetMouseY(), 1);
}

void Board::KeyChar(char ch)
{
    if (mMatch.GetDialogs().boardDialogUp)
        return;
    if (mMatch.GetDialogs().pauseCount > 0 && ch != ' ')
        return;
    for (const std::unique_ptr<TypedWordDetector>& detector : mInputFilter.mTypedWords)
        if (detector->FeedChar(ch))
            TypedWordEntered();
    if (ch == ' ')
        Pause(mMatch.GetDialogs().pauseCount == 0);
}

void Board::ButtonClicked(int id)
{
    if (mMatch.GetZoomState().mZoomFrames != 0 || mView.mExitTransition)
        return;
    if (id == MenuButtonId) {
        mHost.screens.ShowOptionsDialog();
    } else if (id == ReplayButtonId) {
        const int state = mMatch.GetRules().GetFlow().mState;
        if ((state != RulesAiming && state != RulesLevelOver) || mMatch.GetReplay().snapshots.empty() ||
            IsInManager(mReplayDialog.get()))
            return;
        // A right click opens the panel browsing the stored shots.
        mReplayDialog->UpdateButtons(mReplayButton->mReleasedWithRightButton, mMatch.GetReplay().playingFile, true);
        PlayReplaySnapshot(-1);
    }
}

bool Board::IsSysCharHandled(char ch) const
{
    if (ch == 'e')
        return true;
    return IsEditorOpen() && mLevelEditor->WantsKey(ch);
}

void Board::SubmitHighScoreName(const std::string& name)
{
    mEndLevelDialog->SetNewHighScoreName(name);
}

} // namespace Kova
