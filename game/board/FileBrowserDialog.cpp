#include "game/board/FileBrowserDialog.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/board/MyReplayEdit.h"
#include "game/content/ModVal.h"
#include "game/content/ResourceIds.h"
#include "game/controls/EditDialog.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/controls/GlimoraFrame.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace Kova {

namespace {

constexpr int BrowserExtraHeight = M(260);
constexpr int BrowserEditOffsetX = M(65);
constexpr int BrowserEditGap = M(10);
constexpr int BrowserListInsetX = M(10);
constexpr int BrowserListRoom = M(15);
constexpr int BrowserListGap = M(20);
constexpr int BrowserScrollbarWidth = M(16);
constexpr int BrowserScrollbarFromRight = M(21);
constexpr int BrowserFrameMargin = M(8);
constexpr int BrowserNameLabelRise = M(4);
const Color BrowserFolderLineColor(M(0x88), M(0xFF), M(0x88));

// LayoutWidget's masks: above the reference from its left edge; the
// reference's height and top-left corner, grown around it.
constexpr int BrowserAboveLeftEdge = LayoutAboveRef | LayoutLeftEdges;
constexpr int BrowserFrameAroundList = LayoutHeightOfRef | LayoutLeftEdges | LayoutTopEdges;

const std::string BrowserOpeningLabel = "Opening...";
const std::string BrowserOpenFolderLabel = "Open Folder";

} // namespace

bool FileBrowserDialog::IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char ch) { return IsEntryCharAllowed(EntryRule::Title, ch, false); });
}

std::string FileBrowserDialog::WithCapital(std::string name)
{
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string FileBrowserDialog::ListedName(const std::string& fileName)
{
    return WithCapital(fileName.substr(0, fileName.find('.')));
}

FileBrowserDialog::FileBrowserDialog(Board& board, int id, const std::string& header, const Kind& kind)
    : GlimoraDialog(id, true, header, "", "", DialogButtonsOkCancel), mBoard(board), mKind(kind),
      mFrame(std::make_unique<GlimoraFrame>()), mList(CreateGlimoraListWidget(this)),
      mScrollbar(std::make_unique<ScrollbarWidget>(mList.get()))
{
    mChainsShown = true;
    mList->mScrollbar = mScrollbar.get();
    mScrollbar->SetHideWhenUnneeded(true);
    mEdit = std::make_unique<MyReplayEdit>(0, this, *mList, [this] { MatchEditText(); });
    mEdit->mMaxChars = MaxNameChars;
    const bool opening = FolderOpener::IsOpening(kind.folderKind);
    mOpenFolder = CreateGlimoraButton(nullptr, kind.openFolderId, this, opening ? BrowserOpeningLabel : BrowserOpenFolderLabel);
    mOpenFolder->SetDisabled(opening);
}

FileBrowserDialog::~FileBrowserDialog()
{
    for (Widget* control : Controls()) {
        if (control->mWidgetManager != nullptr)
            control->mWidgetManager->RemoveChild(control);
    }
}

std::vector<Widget*> FileBrowserDialog::Controls() const
{
    std::vector<Widget*> controls = {mFrame.get(), mList.get(), mScrollbar.get(), mEdit.get(), mOpenFolder.get()};
    for (Widget* own : OwnControls())
        controls.push_back(own);
    return controls;
}

// ---- The folder and the list ------------------------------------------------------------

void FileBrowserDialog::Scan()
{
    mEntries.clear();
    const std::string folder = GetAppDataFolder() + mKind.folder;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + mKind.pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string fileName = found.cFileName;
        if (fileName == "." || fileName == "..")
            continue;
        FileEntry entry;
        entry.name = ListedName(fileName);
        entry.lastWrite = found.lastWriteTime;
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.display = entry.name;
        if (!entry.folder)
            Scanned(entry, folder + fileName);
        mEntries.push_back(std::move(entry));
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

void FileBrowserDialog::Fill()
{
    mList->RemoveAll();
    if (mKind.sorted) {
        std::stable_sort(mEntries.begin(), mEntries.end(), [](const FileEntry& a, const FileEntry& b) {
            return CompareNoCase(a.name, b.name) < 0;
        });
    }
    for (const FileEntry& entry : mEntries) {
        const int line = mList->AddLine(entry.display, false);
        if (entry.folder)
            mList->SetLineColor(line, BrowserFolderLineColor);
    }
    mBoard.mHost.screens.ClearFolderChanged();
    if (mWidth > 0)
        LayoutList();
}

void FileBrowserDialog::Refresh()
{
    Scan();
    Fill();
    mLastMatched.clear();
    MatchEditText();
}

void FileBrowserDialog::MatchEditText()
{
    const std::string& text = GetEditText();
    if (text.empty() || CompareNoCase(text, mLastMatched) == 0)
        return;
    mLastMatched = text;
    int selected = -1;
    int stop = -1;
    for (int line = 0; line < mList->GetLineCount(); ++line) {
        const int order = CompareNoCase(mList->GetLineText(line), text);
        if (order == 0) {
            selected = stop = line;
            break;
        }
        if (order > 0 && mKind.stopAtGreater) {
            stop = line;
            break;
        }
    }
    mList->SetSelect(selected);
    if (stop >= 0)
        ScrollToLine(stop);
}

void FileBrowserDialog::ScrollToLine(int line)
{
    const double first = mList->mPosition;
    if (line >= first && line < first + mList->mPageSize)
        return;
    mScrollbar->SetValue(line);
}

void FileBrowserDialog::SelectionToEdit()
{
    const int line = mList->mSelectLine;
    if (line < 0 || line >= mList->GetLineCount()) {
        SetEditText("");
        return;
    }
    const std::string text = mList->GetLineText(line);
    const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&text](const FileEntry& e) { return e.display == text; });
    SetEditText(entry != mEntries.end() ? entry->name : text);
}

std::string FileBrowserDialog::ResolveName() const
{
    const std::string& text = GetEditText();
    const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&text](const FileEntry& e) { return CompareNoCase(e.display, text) == 0; });
    return entry != mEntries.end() ? entry->name : text;
}

std::string FileBrowserDialog::PathOfName(const std::string& name) const
{
    // A name from a file listing, a field or a profile never reaches another folder.
    if (!IsPlainName(name))
        return {};
    return GetAppDataFolder() + mKind.folder + name + mKind.extension;
}

std::string FileBrowserDialog::FolderForBrowser() const
{
    std::string base = GetAppDataFolder();
    if (base.empty()) {
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, current);
        base = std::string(current) + "/";
    }
    return base + mKind.folder;
}

const std::string& FileBrowserDialog::GetEditText() const { return mEdit->mText; }

void FileBrowserDialog::SetEditText(const std::string& text) { mEdit->SetText(text); }

void FileBrowserDialog::CloseBrowser()
{
    mBoard.mHost.screens.DismissDialog(mId);
    if (WidgetManager* manager = mBoard.GetManager())
        manager->SetFocus(&mBoard);
    mBoard.Pause(false);
}

Dialog* FileBrowserDialog::ShowMessage(int id, int buttonMode, const std::string& header, const std::string& lines,
                                       const std::string& footer)
{
    if (AppInstance == nullptr)
        return nullptr;
    Dialog* dialog = AppInstance->ShowDialogById(id, true, header, lines, footer, buttonMode);
    dialog->mDialogListener = this;
    if (auto* skinned = dynamic_cast<GlimoraDialog*>(dialog))
        skinned->StartSlideIn(FromAbove);
    return dialog;
}

// ---- Open Folder ------------------------------------------------------------------------

void FileBrowserDialog::OpenFolder()
{
    const std::string folder = FolderForBrowser();
    MakeDirectoryPath(folder);
    if (!FolderOpener::Start(mKind.folderKind, folder))
        return;
    mOpenFolder->mLabel = BrowserOpeningLabel;
    mOpenFolder->SetDisabled(true);
}

void FileBrowserDialog::UpdateOpenFolderButton()
{
    if (mOpenFolder->mLabel != BrowserOpeningLabel || FolderOpener::IsOpening(mKind.folderKind))
        return;
    mOpenFolder->mLabel = BrowserOpenFolderLabel;
    mOpenFolder->SetDisabled(false);
    mOpenFolder->MarkDirty();
}

// ---- Layout and drawing -----------------------------------------------------------------

int FileBrowserDialog::GetPreferredHeight(int width) { return GlimoraDialog::GetPreferredHeight(width) + BrowserExtraHeight; }

std::pair<Widget*, Widget*> FileBrowserDialog::LayoutOwnButtons() { return {mOpenFolder.get(), mNoButton.get()}; }

void FileBrowserDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    if (!mYesButton || !mNoButton)
        return;
    // Bottom up: the first standard button across the row; above it "Open
    // Folder" and the second one; the browser's own buttons; then the field.
    LayoutWidget(SizeAboveLeftEdge, mYesButton.get(), mOpenFolder.get(), 0, 0, 0, 0);
    LayoutWidget(SizeAboveRight, mYesButton.get(), mNoButton.get(), 0, 0, 0, 0);
    const auto [left, right] = LayoutOwnButtons();
    LayoutWidget(BrowserAboveLeftEdge, left, mEdit.get(), BrowserEditOffsetX, -BrowserEditGap, 0, 0);
    LayoutWidget(LayoutStretchToRefRight, right, mEdit.get(), 0, 0, 0, 0);
    LayoutWidget(LayoutStretchToRefRight, mNoButton.get(), mYesButton.get(), 0, 0, 0, 0);
    LayoutList();
}

bool FileBrowserDialog::ScrollbarNeeded() const
{
    const int itemHeight = std::max(mList->GetItemHeight(), 1);
    return mList->GetLineCount() * itemHeight > mList->mHeight - 2 * ListWidget::Padding;
}

void FileBrowserDialog::LayoutList()
{
    const int left = GetContentLeft();
    const int top = GetContentTop();
    const int width = GetContentWidth();
    const int listHeight = std::max(mEdit->mY - BrowserListGap - top, 0);
    mList->Resize(left + BrowserListInsetX, top, width - BrowserListRoom, listHeight);
    const bool scrolling = ScrollbarNeeded();
    if (scrolling)
        mList->Resize(left + BrowserListInsetX, top, width - BrowserListRoom - BrowserScrollbarWidth, listHeight);
    mScrollbar->ResizeScrollbar(left + width - BrowserScrollbarFromRight, top, BrowserScrollbarWidth, listHeight);
    mScrollbar->SetMaxValue(mList->GetLineCount());
    LayoutWidget(BrowserFrameAroundList, mList.get(), mFrame.get(), -BrowserFrameMargin, -BrowserFrameMargin, 0, 2 * BrowserFrameMargin);
    LayoutWidget(LayoutStretchToRefRight, mScrollbar.get(), mFrame.get(), 0, 0, BrowserFrameMargin, 0);
}

void FileBrowserDialog::Draw(Graphics& g)
{
    GlimoraDialog::Draw(g);
    if (Res::FONT_PLAIN != nullptr && mYesButton) {
        g.SetFont(Res::FONT_PLAIN);
        g.SetColor(Color::White);
        g.DrawString("Name", mYesButton->mX - mX, mEdit->mY + mEdit->mHeight - BrowserNameLabelRise - mY);
    }
    DrawTextBoxFrame(g, *mEdit);
}

void FileBrowserDialog::Update()
{
    GlimoraDialog::Update();
    if (mBoard.mHost.screens.IsFolderChanged())
        Refresh();
    UpdateOpenFolderButton();
}

// ---- In the widget tree -----------------------------------------------------------------

void FileBrowserDialog::OnAddedToManager(WidgetManager* manager)
{
    GlimoraDialog::OnAddedToManager(manager);
    AddRootControls(manager, Controls());
    manager->SetFocus(&FirstFocus());
}

void FileBrowserDialog::OnRemovedFromManager(WidgetManager* manager)
{
    GlimoraDialog::OnRemovedFromManager(manager);
    RemoveRootControls(manager, Controls());
}

void FileBrowserDialog::ZOrderChanged()
{
    GlimoraDialog::ZOrderChanged();
    // In front of the dialog, the frame behind the list it surrounds.
    StackRootControls(Controls());
}

Widget& FileBrowserDialog::FirstFocus() const { return *mList; }

void FileBrowserDialog::SetTakesInput(bool on)
{
    GlimoraDialog::SetTakesInput(on);
    for (Widget* control : Controls())
        SetControlTakesInput(control, on);
    // The frame only decorates: clicks always pass through it.
    mFrame->mMouseVisible = false;
    // "Opening..." stays disabled until its worker is done.
    if (on && mOpenFolder->mLabel == BrowserOpeningLabel)
        mOpenFolder->SetDisabled(true);
}

// ---- Input ------------------------------------------------------------------------------

void FileBrowserDialog::ButtonClicked(int id)
{
    if (id == YesButtonId)
        FirstButtonClicked();
    else if (id == NoButtonId)
        SecondButtonClicked();
    else if (id == mKind.openFolderId)
        OpenFolder();
    else
        OwnButtonClicked(id);
}

void FileBrowserDialog::ListLineClicked(int /*id*/, int line, int clickCount)
{
    mList->SetSelect(line);
    SelectionToEdit();
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_BUTTON1);
    if (clickCount == 2)
        FirstButtonClicked();
}

void FileBrowserDialog::EditTextEntered(int /*id*/, const std::string& /*text*/) { FirstButtonClicked(); }

bool FileBrowserDialog::IsCharAllowed(int /*id*/, char ch)
{
    return IsEntryCharAllowed(EntryRule::Title, ch, WouldStandFirst(*mEdit));
}

void FileBrowserDialog::DialogButtonClicked(int dialogId, int /*buttonId*/)
{
    mBoard.mHost.screens.DismissDialog(dialogId);
}

} // namespace Kova
