#include "game/board/ReplayFileDialog.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/Buffer.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/board/MyReplayEdit.h"
#include "game/content/ModVal.h"
#include "game/content/DialogIds.h"
#include "game/controls/EditDialog.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/presentation/ImageMgr.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace Kova {

namespace {

constexpr int ReplayQuestionTopLimit = M(10);

const FileBrowserDialog::Kind ReplayKind = {FolderKind::Replays,  "userdata/replays/", "*.vodr", ".vodr",
                                            true,                 true,                ReplayFileDialog::OpenFolderId};

std::string HeaderFor(bool saveMode, int shot)
{
    if (shot == ReplayFileDialog::AllShots)
        return "Save All";
    return saveMode ? "Save Replay" : "Show Replay";
}

std::int32_t Int32At(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The leading digits of the text as a number, held below INT_MAX.
int LeadingNumber(const std::string& text)
{
    int number = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            break;
        number = number > (INT_MAX - 1 - (ch - '0')) / 10 ? INT_MAX - 1 : number * 10 + (ch - '0');
    }
    return number;
}

bool FileExistsNow(const std::string& path)
{
    return !path.empty() && AppInstance != nullptr && AppInstance->FileExists(path);
}

} // namespace

ReplayFileDialog::ReplayFileDialog(Board& board, bool saveMode, int shot, bool browse)
    : FileBrowserDialog(board, ReplayBrowserDialogId, HeaderFor(saveMode, shot), ReplayKind), mSaveMode(saveMode), mShot(shot),
      mBrowse(browse), mRename(CreateGlimoraButton(nullptr, RenameId, this, "Rename")),
      mDelete(CreateGlimoraButton(nullptr, DeleteId, this, "Delete"))
{
    const bool fromFile = board.mVisible && board.mMatch.GetReplay().playingFile;
    if (mYesButton)
        mYesButton->mLabel = saveMode ? "Save" : "Play";
    if (mNoButton)
        mNoButton->mLabel = !saveMode && fromFile ? "Main Menu" : "Cancel";

    Scan();
    Fill();
    if (saveMode) {
        SetEditText(DefaultName());
    } else if (const std::string last = board.mHost.profile.GetLastReplayName(); !last.empty()) {
        for (int line = 0; line < mList->GetLineCount(); ++line) {
            if (CompareNoCase(mList->GetLineText(line), last) != 0)
                continue;
            mList->SetSelect(line);
            mScrollbar->SetValue(line - 1);
            break;
        }
        SetEditText(WithCapital(last));
    }
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
}

ReplayFileDialog::~ReplayFileDialog() = default;

std::vector<Widget*> ReplayFileDialog::OwnControls() const { return {mRename.get(), mDelete.get()}; }

Widget& ReplayFileDialog::FirstFocus() const
{
    return mSaveMode ? static_cast<Widget&>(*mEdit) : static_cast<Widget&>(*mList);
}

std::pair<Widget*, Widget*> ReplayFileDialog::LayoutOwnButtons()
{
    LayoutWidget(SizeAboveLeftEdge, mOpenFolder.get(), mRename.get(), 0, 0, 0, 0);
    LayoutWidget(SizeAboveLeftEdge, mNoButton.get(), mDelete.get(), 0, 0, 0, 0);
    return {mRename.get(), mDelete.get()};
}

void ReplayFileDialog::Scanned(FileEntry& entry, const std::string& path)
{
    Buffer buffer;
    if (AppInstance == nullptr || !AppInstance->ReadBufferFromFile(path, buffer))
        return;
    // A file too short to tell lists without a score.
    if (buffer.GetDataLength() < 8)
        return;
    const std::uint8_t* bytes = buffer.GetData();
    if (Int32At(bytes) >= ScoreVersion)
        entry.score = Int32At(bytes + 4);
}

std::string ReplayFileDialog::DefaultName() const
{
    int highest = 0;
    for (const FileEntry& entry : mEntries) {
        if (entry.name.size() >= 6 && StartsWithNoCase("replay", entry.name))
            highest = std::max(highest, LeadingNumber(entry.name.substr(6)));
    }
    return "Replay" + std::to_string(highest + 1);
}

// ---- Saving and playing ------------------------------------------------------------------

bool ReplayFileDialog::SaveOrPlay(bool confirmed)
{
    const std::string path = PathOfName(ResolveName());
    if (path.empty())
        return false;
    if (mSaveMode) {
        if (mBoard.mMatch.GetReplay().snapshots.empty())
            return false;
        if (!confirmed && FileExistsNow(path)) {
            ShowMessage(ReplayOverwriteQuestionId, DialogButtonsYesNo, "Overwrite Replay?",
                        WithCapital(ResolveName()) + " already exists.  Do you want to overwrite it?", "");
            return false;
        }
        if (mAskAll) {
            mAskAll = false;
            Dialog* question = ShowMessage(
                ReplaySaveAllQuestionId, DialogButtonsYesNo, "Save All?",
                "Would you like to save all the shots in the replay or just this individual shot?", "");
            if (question != nullptr) {
                if (question->mYesButton)
                    question->mYesButton->mLabel = "Save All";
                if (question->mNoButton)
                    question->mNoButton->mLabel = "Save Single";
            }
            return false;
        }
        if (!Save(path))
            return false;
    } else if (!Play(path)) {
        return false;
    }
    mBoard.mHost.profile.SetLastReplayName(GetEditText());
    return true;
}

bool ReplayFileDialog::Save(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = mBoard.mMatch.WriteReplayFile(mShot, mShot == AllShots);
    if (bytes.empty() || AppInstance == nullptr)
        return false;
    // A save that did not reach the disk is said so, never taken for done.
    if (!AppInstance->WriteBytesToFile(path, bytes.data(), bytes.size())) {
        ShowMessage(ReplayErrorNoteId, DialogButtonsFooter, "File Error", "Unable to save replay file.", "Ok");
        return false;
    }
    return true;
}

bool ReplayFileDialog::Play(const std::string& path)
{
    if (!FileExistsNow(path) || !mBoard.LoadReplayFile(Platform::Utf8Path{Platform::NarrowToUtf8(path)})) {
        ShowMessage(ReplayErrorNoteId, DialogButtonsFooter, "File Error", "Unable to open replay file.", "Ok");
        return false;
    }
    if (ImageMgr* images = mBoard.mHost.levels.GetImageMgr())
        images->FreeAll();
    mBoard.PlayReplayFile(false);
    // Opened from the menus: the board behind them comes forward.
    if (!mBoard.mVisible)
        mBoard.mHost.screens.BringBoardForward();
    return true;
}

void ReplayFileDialog::FirstButtonClicked()
{
    mAskAll = mBrowse;
    if (SaveOrPlay(false))
        CloseBrowser();
}

void ReplayFileDialog::SecondButtonClicked()
{
    const bool toMenu = !mSaveMode && mBoard.mMatch.GetReplay().playingFile;
    CloseBrowser();
    if (toMenu)
        mBoard.mHost.screens.ShowRoute(BoardRoute::MainMenu, 0);
}

// ---- Rename and delete ----------------------------------------------------------------------

int ReplayFileDialog::QuestionY() const
{
    return std::max(std::max(mRename->mY - mRename->mHeight, ReplayQuestionTopLimit), mY);
}

void ReplayFileDialog::OwnButtonClicked(int id)
{
    if (id == RenameId)
        AskRename();
    else if (id == DeleteId)
        AskDelete();
}

void ReplayFileDialog::AskRename()
{
    if (GetEditText().empty() || !FileExistsNow(PathOfName(ResolveName())) || AppInstance == nullptr)
        return;
    auto made = std::make_unique<EditDialog>(RenameReplayDialogId, "Rename Replay", EntryRule::Title);
    made->SetText(GetEditText());
    made->mDialogListener = this;
    EditDialog* rename = made.release();
    PositionDialog(rename, RenameDialogWidth);
    rename->Move(rename->mX, QuestionY());
    AppInstance->AddDialogById(RenameReplayDialogId, rename);
    rename->StartSlideIn(FromAbove);
}

bool ReplayFileDialog::Rename(const std::string& entered)
{
    const std::string& oldName = GetEditText();
    if (oldName.empty() || entered.empty() || CompareNoCase(oldName, entered) == 0)
        return true;
    const std::string newName = WithCapital(entered);
    const std::string oldPath = PathOfName(ResolveName());
    const std::string newPath = PathOfName(newName);
    if (oldPath.empty() || newPath.empty())
        return true;
    if (FileExistsNow(newPath)) {
        ShowMessage(ReplayErrorNoteId, DialogButtonsFooter, "Rename Error", "There is already another replay with that name.",
                    "Ok");
        return false;
    }
    if (AppInstance == nullptr || AppInstance->IsPlayingDemo() || !MoveFileA(oldPath.c_str(), newPath.c_str()))
        return true;
    Platform::FlushPathCache();
    SetEditText(newName);
    Refresh();
    return true;
}

void ReplayFileDialog::AskDelete()
{
    if (GetEditText().empty() || !FileExistsNow(PathOfName(ResolveName())))
        return;
    Dialog* question = ShowMessage(ReplayDeleteQuestionId, DialogButtonsYesNo, "Delete Replay?",
                                   "Are you sure you want to delete " + GetEditText() + "?", "");
    if (question == nullptr)
        return;
    if (question->mYesButton)
        question->mYesButton->mLabel = "Delete";
    if (question->mNoButton)
        question->mNoButton->mLabel = "Cancel";
    question->Move(question->mX, QuestionY());
    mLineToDelete = mList->GetLineText(mList->mSelectLine);
}

void ReplayFileDialog::DeleteChosen()
{
    const std::string path = PathOfName(ResolveName());
    if (FileExistsNow(path)) {
        AppInstance->EraseFile(path);
        Platform::FlushPathCache();
    }
    const int line = mList->FindLine(mLineToDelete);
    if (line >= 0) {
        const bool wasSelected = line == mList->mSelectLine;
        mList->RemoveLine(line);
        const int count = mList->GetLineCount();
        if (wasSelected)
            mList->SetSelect(count == 0 ? -1 : std::max(line - 1, 0));
    }
    SelectionToEdit();
    Scan();
}

// ---- Answers of its questions ---------------------------------------------------------------

void ReplayFileDialog::DialogButtonClicked(int dialogId, int buttonId)
{
    const bool yes = buttonId == YesButtonId;
    switch (dialogId) {
    case ReplayDeleteQuestionId:
        if (yes)
            DeleteChosen();
        mBoard.mHost.screens.DismissDialog(dialogId);
        break;
    case RenameReplayDialogId: {
        const auto* rename =
            AppInstance != nullptr ? dynamic_cast<const EditDialog*>(AppInstance->GetDialog(RenameReplayDialogId)) : nullptr;
        if (!yes || rename == nullptr || Rename(rename->GetText()))
            mBoard.mHost.screens.DismissDialog(dialogId);
        if (WidgetManager* manager = mBoard.GetManager())
            manager->SetFocus(mList.get());
        break;
    }
    case ReplayOverwriteQuestionId:
    case ReplaySaveAllQuestionId:
        if (!yes && dialogId == ReplayOverwriteQuestionId) {
            mBoard.mHost.screens.DismissDialog(dialogId);
            break;
        }
        if (yes && dialogId == ReplaySaveAllQuestionId)
            mShot = AllShots;
        if (SaveOrPlay(true)) {
            if (AppInstance != nullptr)
                AppInstance->CloseDialogById(dialogId);
            CloseBrowser();
        } else {
            mBoard.mHost.screens.DismissDialog(dialogId);
        }
        break;
    default:
        mBoard.mHost.screens.DismissDialog(dialogId);
        break;
    }
}

} // namespace Kova
