// The board's input: filters for pause, bubbles, HUD panels and dialogs, then
// the rules; the HUD buttons; typed words.

#include "game/board/Board.h"

#include "framework/widgets/ButtonWidget.h"
#include "game/controls/GlimoraButton.h"
#include "framework/widgets/WidgetManager.h"
#include "game/rules/AIMgr.h"
#include "game/board/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/DebugMgr.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/LevelEditor.h"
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
    if (mMatch.dialogs.pauseCount > 0) {
        Pause(false);
        return;
    }
    if (IsMouseOnBubble())
        return;
    if (mInterfaceMgr->GetPanelHighlight(0) > 0 || mInterfaceMgr->GetPanelHighlight(1) > 0)
        return;
    if (clickCount == MiddleClick || !mInputFilter.mMouseInPlayArea)
        return;
    mMatch.rules->MouseDown(x, y, clickCount, false, false);
    if (std::exchange(mFlow.mBadgeExitPending, false)) {
        // A challenge won: mode 4 celebrates what its results unlocked.
        if (mEndLevelDialog->mNewUnlocks)
            mHost.screens.ShowRoute(BoardRoute::ProgressScreen, 4);
        else
            mHost.screens.ShowRoute(BoardRoute::TrophyScreen, 0);
    }
}

void Board::MouseUp(int /*x*/, int /*y*/, int clickCount)
{
    CaptureInput();
    if (mDebugMgr->MouseUp())
        return;
    if (mMatch.dialogs.pauseCount > 0 || mMatch.rules->mSetup.mReplay)
        return;
    if (IsMouseOnBubble())
        return;
    if (mInterfaceMgr->GetPanelHighlight(0) > 0 || mInterfaceMgr->GetPanelHighlight(1) > 0)
        return;
    // A press made in the play area is always released to the rules.
    mMatch.rules->MouseUp(clickCount, false);
}

void Board::MouseMove(int /*x*/, int /*y*/)
{
    CaptureInput();
    if (!mMatch.search->IsSearchRunning())
        mMatch.rules->MouseMove();
}

void Board::MouseDrag(int x, int y)
{
    CaptureInput();
    mMatch.rules->MouseDrag(x, y);
}

void Board::MouseWheel(int delta)
{
    CaptureInput();
    mMatch.input.wheel += delta;
    if (mMatch.dialogs.pauseCount == 0)
        mMatch.rules->RotateAim(delta);
}

void Board::ApplyInput(const MatchInput& next)
{
    // A widget manager's own input would overwrite what the driver hands in.
    assert(GetManager() == nullptr);
    struct Button {
        bool MatchInput::*down;
        int clickCount;
    };
    static constexpr std::array<Button, 3> Buttons = {
        {{&MatchInput::leftDown, 1}, {&MatchInput::rightDown, -1}, {&MatchInput::middleDown, MiddleClick}}};
    MatchInput& input = mMatch.input;

    for (const Button& button : Buttons)
        if (input.*button.down && !(next.*button.down)) {
            input.*button.down = false;
            MouseUp(input.mouseX, input.mouseY, button.clickCount);
        }

    std::array<bool, Buttons.size()> pressed{};
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        pressed[i] = !(input.*Buttons[i].down) && next.*Buttons[i].down;
    const bool anyPressed = std::find(pressed.begin(), pressed.end(), true) != pressed.end();
    const bool moved = next.mouseX != input.mouseX || next.mouseY != input.mouseY;
    if (moved || anyPressed) {
        input.mouseX = next.mouseX;
        input.mouseY = next.mouseY;
        for (const Button& button : Buttons)
            input.*button.down = next.*button.down;
        if (input.leftDown || input.rightDown || input.middleDown)
            MouseDrag(input.mouseX, input.mouseY);
        else
            MouseMove(input.mouseX, input.mouseY);
    }
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        if (pressed[i])
            MouseDown(input.mouseX, input.mouseY, Buttons[i].clickCount);

    for (std::size_t key = 0; key < input.keyDown.size(); ++key) {
        if (input.keyDown[key] == next.keyDown[key])
            continue;
        input.keyDown[key] = next.keyDown[key];
        if (next.keyDown[key])
            KeyDown(static_cast<int>(key));
        else
            KeyUp(static_cast<int>(key));
    }

    input.wheel = 0;
    if (next.wheel != 0)
        MouseWheel(next.wheel);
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
    if (mMatch.dialogs.boardDialogUp || mMatch.dialogs.pauseCount > 0)
        return;
    switch (key) {
    case KeyEnter:
        MouseDown(GetMouseX(), GetMouseY(), 1);
        break;
    case KeyLeft:
        mMatch.rules->RotateAim(-1);
        break;
    case KeyRight:
        mMatch.rules->RotateAim(1);
        break;
    default:
        break;
    }
}

void Board::KeyUp(int key)
{
    CaptureInput();
    if (mMatch.dialogs.boardDialogUp || mMatch.dialogs.pauseCount > 0)
        return;
    if (key == KeyEnter)
        MouseUp(GetMouseX(), GetMouseY(), 1);
}

void Board::KeyChar(char ch)
{
    if (mMatch.dialogs.boardDialogUp)
        return;
    if (mMatch.dialogs.pauseCount > 0 && ch != ' ')
        return;
    for (const std::unique_ptr<TypedWordDetector>& detector : mInputFilter.mTypedWords)
        if (detector->FeedChar(ch))
            TypedWordEntered();
    if (ch == ' ')
        Pause(mMatch.dialogs.pauseCount == 0);
}

void Board::ButtonClicked(int id)
{
    if (mMatch.zoom.mZoomFrames != 0 || mView.mExitTransition)
        return;
    if (id == MenuButtonId) {
        mHost.screens.ShowOptionsDialog();
    } else if (id == ReplayButtonId) {
        const int state = mMatch.rules->GetFlow().mState;
        if ((state != RulesAiming && state != RulesLevelOver) || mMatch.replay.snapshots.empty() ||
            IsInManager(mReplayDialog.get()))
            return;
        // A right click opens the panel browsing the stored shots.
        mReplayDialog->UpdateButtons(mReplayButton->mReleasedWithRightButton, mReplay.mPlayingReplayFile, true);
        PlayReplaySnapshot(-1);
    }
}

bool Board::IsSysCharHandled(char ch) const
{
    if (ch == 'e')
        return true;
    return IsEditorOpen() && std::toupper(static_cast<unsigned char>(ch)) == 'Z';
}

void Board::SubmitHighScoreName(const std::string& name)
{
    mEndLevelDialog->SetNewHighScoreName(name);
}

} // namespace Kova
