#pragma once
// The level editor, a widget the board adds to and removes from the widget
// manager itself.

#include "framework/widgets/Widget.h"

namespace Kova {

class Board;

class LevelEditor : public Widget {
public:
    explicit LevelEditor(Board& board) : mBoard(board) {}

    // todo: write the autosave buffer
    void SaveAutosave() {}

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
