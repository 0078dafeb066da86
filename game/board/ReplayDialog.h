#pragma once
// The instant-replay controls.

#include "framework/core/Rect.h"
#include "framework/widgets/Widget.h"

namespace Kova {

class Board;

class ReplayDialog : public Widget {
public:
    explicit ReplayDialog(Board& board) : mBoard(board) {}

    // todo: the dialog's buttons take the mouse again, or ignore it
    void SetButtonsMouseVisible(bool /*on*/) {}
    // The mode by the replay state.
    // todo: enable the Save, Next and Prev buttons by it
    void UpdateButtons(bool a, bool b, bool rightRelease)
    {
        mModeA = a;
        mModeB = b;
        mRightRelease = rightRelease;
        ++mButtonUpdates;
    }
    // todo: the browsing form of replay files
    void EnterBrowsingForm() {}
    // todo: the height the dialog's controls take at the width
    int GetPreferredHeight(int /*width*/) const { return mPreferredHeight; }
    // todo: the slide animations; the slide in only starts from its y, the slide out leaves at once
    void StartSlideIn(int startY)
    {
        mSlideStartY = startY;
        ++mSlidesIn;
    }
    void StartSlideOut(int direction, int endY);
    // Whether the window point is over the fast-forward button.
    bool IsOverFastForward(int x, int y) const { return mFastForwardRect.Contains(x, y); }

    // The fast-forward button's area in window coordinates.
    // todo: set by the dialog's layout once it builds its buttons
    Rect mFastForwardRect;
    bool mModeA = false;
    bool mModeB = false;
    bool mRightRelease = false;
    int mButtonUpdates = 0;
    int mPreferredHeight = 120;
    int mSlideStartY = 0;
    int mSlideDirection = 0;
    int mSlideEndY = 0;
    int mSlidesIn = 0;

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
