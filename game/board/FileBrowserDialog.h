#pragma once
// What the replay browser and the level-pack browser share: the list of the
// files of one folder of the user's data (the file name without its
// extension, first letter upper case; folders in green) in a frame with a
// scroll bar, the name field below it that follows the list and finds its
// typed text in it, "Open Folder", and their layout and drawing. The board
// opens them over itself; the application's dialog list owns them.

#include "framework/widgets/WidgetListeners.h"
#include "game/board/FolderOpener.h"
#include "game/controls/GlimoraDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova {

class Board;
class GlimoraButton;
class GlimoraFrame;
class ListWidget;
class MyReplayEdit;
class ScrollbarWidget;

// One file (or folder) of a browser's folder.
struct FileEntry {
    std::string name;
    std::uint64_t lastWrite = 0;
    bool folder = false;
    std::string display;
    // What the file says of its shot; 0 when it does not tell.
    int score = 0;
};

class FileBrowserDialog : public GlimoraDialog,
                          public ListListener,
                          public EditListener,
                          public DialogListener {
public:
    static constexpr int DialogWidth = 400;
    static constexpr int MaxNameChars = 32;

    // How the browser lists its folder and finds the field's text.
    struct Kind {
        FolderKind folderKind;
        // Below the user's data folder, with a trailing '/'.
        const char* folder;
        const char* pattern;
        const char* extension;
        // Sorted by name; else in the folder search's order.
        bool sorted;
        // The search for the field's text stops at the first line after it.
        bool stopAtGreater;
        int openFolderId;
    };

    // A name is a file name only when it is one plain component: not empty,
    // of letters, digits, space, "_", "-", "(" and ")" alone.
    static bool IsPlainName(const std::string& name);
    static std::string WithCapital(std::string name);
    // The name a file lists under: the file name up to its first dot, first letter upper case.
    static std::string ListedName(const std::string& fileName);

    FileBrowserDialog(Board& board, int id, const std::string& header, const Kind& kind);
    ~FileBrowserDialog() override;

    // The folder's files and folders anew; the list is left as it was.
    void Scan();
    // The list anew from the entries; clears the application's folder-changed flag.
    void Fill();
    // Scan, fill, then find the field's text in the list again.
    void Refresh();
    // Finds the field's text in the list (when it changed since the last time).
    void MatchEditText();
    // The field shows the selected line's name, or nothing.
    void SelectionToEdit();
    // The entry's name whose line is the field's text, else the text itself.
    std::string ResolveName() const;
    // The data path of a name; empty for a name that is not a plain one.
    std::string PathOfName(const std::string& name) const;
    // The user's data folder's copy of the kind's folder, for the file browser.
    std::string FolderForBrowser() const;
    // Closes this browser by its id: the board gets the focus back and resumes.
    void CloseBrowser();

    const std::vector<FileEntry>& GetEntries() const { return mEntries; }
    ListWidget& GetList() const { return *mList; }
    MyReplayEdit& GetEdit() const { return *mEdit; }
    GlimoraButton& GetOpenFolderButton() const { return *mOpenFolder; }
    ScrollbarWidget& GetScrollbar() const { return *mScrollbar; }
    const std::string& GetEditText() const;
    void SetEditText(const std::string& text);

    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    void Update() override;
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;
    void ButtonClicked(int id) override;

    void ListLineClicked(int id, int line, int clickCount) override;
    void EditTextEntered(int id, const std::string& text) override;
    bool IsCharAllowed(int id, char ch) override;
    void DialogButtonClicked(int dialogId, int buttonId) override;

protected:
    // LayoutWidget's masks: the reference's size, stacked above it from its
    // left edge; the same beside it to the right.
    static constexpr int SizeAboveLeftEdge = LayoutWidthOfRef | LayoutHeightOfRef | LayoutAboveRef | LayoutLeftEdges;
    static constexpr int SizeAboveRight = LayoutWidthOfRef | LayoutHeightOfRef | LayoutAboveRef | LayoutRightOfRef;

    // The first and second standard buttons ("Play" or "Save", "Cancel").
    virtual void FirstButtonClicked() = 0;
    virtual void SecondButtonClicked() = 0;
    // A button of the browser's own other than "Open Folder".
    virtual void OwnButtonClicked(int /*id*/) {}
    // What the file tells of itself, once it is listed.
    virtual void Scanned(FileEntry& /*entry*/, const std::string& /*path*/) {}
    // Places the browser's own buttons once "Open Folder" and the second
    // standard button stand above the first; answers the two buttons below
    // the field's row, left and right.
    virtual std::pair<Widget*, Widget*> LayoutOwnButtons();
    // Where the field leaves the focus when the browser comes.
    virtual Widget& FirstFocus() const;
    // The browser's own buttons beside the shared controls, in the root.
    virtual std::vector<Widget*> OwnControls() const { return {}; }
    void SetTakesInput(bool on) override;
    // A message dialog by id that answers this browser.
    Dialog* ShowMessage(int id, int buttonMode, const std::string& header, const std::string& lines,
                        const std::string& footer);
    void UpdateOpenFolderButton();

    Board& mBoard;
    const Kind mKind;
    std::unique_ptr<GlimoraFrame> mFrame;
    std::unique_ptr<ListWidget> mList;
    std::unique_ptr<ScrollbarWidget> mScrollbar;
    std::unique_ptr<MyReplayEdit> mEdit;
    std::unique_ptr<GlimoraButton> mOpenFolder;
    std::vector<FileEntry> mEntries;
    std::string mLastMatched;

private:
    std::vector<Widget*> Controls() const;
    void LayoutList();
    bool ScrollbarNeeded() const;
    void ScrollToLine(int line);
    void OpenFolder();
};

} // namespace Kova
