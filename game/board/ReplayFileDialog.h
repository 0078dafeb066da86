#pragma once
// The replay browser: the replays in the player's replay folder, to save the
// board's instant-replay shots under a name ("Save Replay", or "Save All"
// for every stored shot) or to play a saved one on the board ("Show
// Replay"). It renames and deletes replay files, asks before overwriting,
// and when the panel was browsing several shots asks whether to save them
// all or just the chosen one.

#include "game/board/FileBrowserDialog.h"

namespace Kova {

class ReplayFileDialog : public FileBrowserDialog {
public:
    enum ButtonId : int { RenameId = 0, DeleteId = 1, OpenFolderId = 2 };
    static constexpr int AllShots = -2;
    // Files from this version on hold the shot's score after it.
    static constexpr int ScoreVersion = 70;
    static constexpr int RenameDialogWidth = 350;

    // `shot` -1 the newest, -2 all of them; `browse`: the panel was browsing
    // several shots, so saving asks whether to save them all.
    ReplayFileDialog(Board& board, bool saveMode, int shot, bool browse);
    ~ReplayFileDialog() override;

    // The first file name "Replay<n>" proposes: one above the highest number
    // that a listed name starting with "replay" carries.
    std::string DefaultName() const;
    bool IsSaveMode() const { return mSaveMode; }
    int GetShot() const { return mShot; }

    // Saves or plays the named replay; false (perhaps with a question or a
    // note open) when it did not happen yet.
    bool SaveOrPlay(bool confirmed);

    void DialogButtonClicked(int dialogId, int buttonId) override;

protected:
    void FirstButtonClicked() override;
    void SecondButtonClicked() override;
    void OwnButtonClicked(int id) override;
    void Scanned(FileEntry& entry, const std::string& path) override;
    std::pair<Widget*, Widget*> LayoutOwnButtons() override;
    Widget& FirstFocus() const override;
    std::vector<Widget*> OwnControls() const override;

private:
    bool Save(const std::string& path);
    bool Play(const std::string& path);
    void AskRename();
    void AskDelete();
    // False when the new name is already taken (the rename dialog stays).
    bool Rename(const std::string& newName);
    void DeleteChosen();
    // Below "Rename", not above this browser.
    int QuestionY() const;

    const bool mSaveMode;
    int mShot;
    const bool mBrowse;
    bool mAskAll = false;
    std::string mLineToDelete;
    std::unique_ptr<GlimoraButton> mRename;
    std::unique_ptr<GlimoraButton> mDelete;
};

} // namespace Kova
