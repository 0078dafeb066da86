#pragma once
// The ids of the dialogs the application opens or answers, and the
// bonus-levels choice, whose own buttons give the application its answer.

#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>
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

class GlimoraButton;
class OrbwrightApp;

// "BONUS LEVELS": play the levels downloaded before, or visit the download site.
class DownloadOrPlayDialog : public GlimoraDialog {
public:
    enum ButtonId : int { SiteId = 0, PlayId = 1, CancelId = 2 };
    static constexpr int PreferredHeight = 290;

    explicit DownloadOrPlayDialog(OrbwrightApp& app);
    ~DownloadOrPlayDialog() override;

    GlimoraButton& GetButton(int id) const { return *mButtons.at(static_cast<std::size_t>(id)); }

    int GetPreferredHeight(int width) override;
    void ButtonClicked(int id) override;

private:
    OrbwrightApp& mApp;
    std::array<std::unique_ptr<GlimoraButton>, 3> mButtons;
};

} // namespace Kova
