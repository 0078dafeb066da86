#include "game/board/LevelFileDialog.h"

#include "framework/app/KovaAppBase.h"
#include "framework/widgets/DialogButton.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/content/DialogIds.h"

namespace Kova {

namespace {

// Unsorted: the lines keep the folder search's order.
const FileBrowserDialog::Kind LevelKind = {FolderKind::LevelPacks, "levelpacks/", "*.dat*", ".dat",
                                           false,                  false,         LevelFileDialog::OpenFolderId};

} // namespace

LevelFileDialog::LevelFileDialog(Board& board) : FileBrowserDialog(board, LevelFileDialogId, "Load Level", LevelKind)
{
    Scan();
    Fill();
    if (mYesButton)
        mYesButton->mLabel = "Play";
    if (mNoButton)
        mNoButton->mLabel = "Cancel";
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
}

LevelFileDialog::~LevelFileDialog() = default;

void LevelFileDialog::FirstButtonClicked()
{
    const std::string path = PathOfName(ResolveName());
    if (path.empty())
        return;
    if (!mBoard.mVisible) {
        mBoard.mHost.screens.BringBoardForward();
        mBoard.PlayLevelPackLevel(path);
    }
    CloseBrowser();
}

void LevelFileDialog::SecondButtonClicked()
{
    mBoard.mHost.screens.DismissDialog(mId);
    mBoard.mHost.screens.ShowRoute(BoardRoute::MainMenu, 0);
}

} // namespace Kova
