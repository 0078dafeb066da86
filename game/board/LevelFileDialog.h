#pragma once
// "Load Level": the level files of the player's level-pack folder; "Play"
// starts the chosen one on the board, which comes forward from behind the
// menus when it was started there.

#include "game/board/FileBrowserDialog.h"
#include "game/board/MyReplayEdit.h"

namespace Kova {

// The level browser's name field is the replay browser's.
using MyLevelEdit = MyReplayEdit;

class LevelFileDialog : public FileBrowserDialog {
public:
    static constexpr int OpenFolderId = 0;

    explicit LevelFileDialog(Board& board);
    ~LevelFileDialog() override;

protected:
    void FirstButtonClicked() override;
    void SecondButtonClicked() override;
};

} // namespace Kova
