#pragma once
// The application's own dialogs as skinned dialogs holding the fields
// its routines read; their buttons report (id, 1000 or 1001) to the
// application like every dialog by id.
// todo: the contents of the level-pack dialogs; each is a skinned dialog with its texts and standard buttons until
// then

#include "game/controls/GlimoraDialog.h"

#include <string>

namespace Kova {

// Ids of the dialogs the application opens or answers.
enum AppDialogId : int {
    CharacterDialogId = 1,
    DeleteUserDialogId = 2,
    LeaveGameDialogId = 4,
    QuitDialogId = 5,
    RestartDialogId = 6,
    NewChallengeDialogId = 7,
    RestartAdventureDialogId = 8,
    NewUserDialogId = 10,
    NewUserNoteId = 11,
    EndLevelDialogId = 12,
    DuelRulesDialogId = 13,
    TipDialogId = 14,
    HighScoreNameDialogId = 16,
    LevelFileErrorDialogId = 17,
    OptionsDialogId = 19,
    RenameUserDialogId = 20,
    RenameUserNoteId = 21,
    UserDialogId = 24,
    ContinueDialogId = 25,
    SaveGameErrorDialogId = 26,
    BoardErrorDialogId = 27,
    ReplayBrowserDialogId = 28,
    ReplayFailedDialogId = 34,
    StageDialogId = 39,
    LevelSiteDialogId = 43,
    DownloadOrPlayDialogId = 44,
    NewLevelsDialogId = 45,
    PlayerFileNoteId = 46,
};

// The framework's button modes.
enum AppButtonMode : int { ButtonsYesNo = 1, ButtonsOkCancel = 2, ButtonsFooter = 3 };

class DownloadOrPlayDialog : public GlimoraDialog {
public:
    DownloadOrPlayDialog();
};

} // namespace Kova
