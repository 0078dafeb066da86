#pragma once
// The results dialog at the end of a level.

#include "framework/widgets/Widget.h"

#include <string>

namespace Kova {

class Board;

class EndLevelDialog : public Widget {
public:
    explicit EndLevelDialog(Board& board) : mBoard(board) {}

    // todo: texts and buttons for the result kind 0 to 6, and whether the result counts a finished level
    void SetupForResult(int kind)
    {
        mResultKind = kind;
        mCompletePending = true;
    }
    // Slides out upward and leaves the manager.
    // todo: the slide animation; it leaves at once until then
    void StartSlideOut(bool deleteWhenOut);
    // todo: write the name into the rows just entered and save the high-score tables
    void SetHighScoreName(const std::string& /*name*/) {}

    int mResultKind = 0;
    // The end-of-level result index 0..9 the profile counts (above 9 "other").
    int mResultIndex = 0;
    // The result holds a finished-level count for the profile still to add.
    bool mCompletePending = false;

private:
    Board& mBoard;
};

} // namespace Kova
