#pragma once
// The application's own dialogs as skinned dialogs holding the fields
// its routines read; their buttons report (id, 1000 or 1001) to the
// application like every dialog by id.
// todo: the contents of the skinned dialogs (name entry, roster, level packs, name
// edit); each is a skinned dialog with its texts and standard buttons until then

#include "game/controls/GlimoraDialog.h"

#include <string>
#include <string_view>
#include <vector>

namespace Kova {

class ProfileMgr;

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
};

// The framework's button modes.
enum AppButtonMode : int { ButtonsYesNo = 1, ButtonsOkCancel = 2, ButtonsFooter = 3 };

// Runs of spaces become one and the ends are trimmed.
std::string CleanProfileName(std::string_view name);

class NewUserDialog : public GlimoraDialog {
public:
    NewUserDialog(int id, bool renameMode, bool cancelAllowed);
    std::string GetCleanName() const { return CleanProfileName(mName); }
    void FocusNameField() { mNameFocused = true; }

    std::string mName;
    bool mRenameMode;
    bool mCancelAllowed;
    bool mFromUserDialog = false;
    bool mNameFocused = false;
};

class UserDialog : public GlimoraDialog {
public:
    UserDialog();
    // The roster's names in list order, the given one selected (else the first).
    void RebuildList(const ProfileMgr& profiles, const std::string& select);
    std::string GetSelectedName() const;
    void SetSelectedLine(const std::string& name);

    std::vector<std::string> mNames;
    int mSelected = -1;
};

class DownloadOrPlayDialog : public GlimoraDialog {
public:
    DownloadOrPlayDialog();
};

class EditDialog : public GlimoraDialog {
public:
    EditDialog(int id, const std::string& header);
    std::string mText;
};

} // namespace Kova
