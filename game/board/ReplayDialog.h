#pragma once
// The instant-replay controls.

#include "framework/widgets/Widget.h"

namespace Kova {

class Board;

class ReplayDialog : public Widget {
public:
    explicit ReplayDialog(Board& board) : mBoard(board) {}

    // todo: the dialog's buttons take the mouse again, or ignore it
    void SetButtonsMouseVisible(bool /*on*/) {}
    // todo: the mode and the Save, Next and Prev buttons by the replay state
    void UpdateButtons(bool /*a*/, bool /*b*/, bool /*rightRelease*/) {}
    // todo: the browsing form of replay files
    void EnterBrowsingForm() {}
    // todo: whether the point is over the fast-forward button
    bool IsOverFastForward(int /*x*/, int /*y*/) const { return false; }

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
