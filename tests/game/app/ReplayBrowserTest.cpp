// The replay browser and the level-pack browser in the loaded application:
// saving the board's shots under the proposed name, asking before
// overwriting and whether to save them all, the scores read from the files,
// finding typed names, renaming onto a taken name, deleting, names that are
// no plain file names, a changed folder, playing a file with the panel in its
// viewing form, "Open Folder" through the file browser, and the level
// browser's list and "Play".

#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "game/board/FolderOpener.h"
#include "game/board/LevelFileDialog.h"
#include "game/board/MyReplayEdit.h"
#include "game/board/ReplayDialog.h"
#include "game/board/ReplayFileDialog.h"
#include "game/content/DialogIds.h"
#include "game/controls/EditDialog.h"
#include "game/content/Edition.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Kova::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path ReplayFolder() { return FsPath(GetAppDataFolder() + "userdata/replays"); }

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The snapshot count of a replay file (version and score first).
int SnapshotsIn(const Bytes& file) { return file.size() >= 10 ? file[8] | file[9] << 8 : -1; }

Bytes Int32s(std::initializer_list<std::int32_t> values)
{
    Bytes bytes;
    for (const std::int32_t value : values) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }
    return bytes;
}

void Type(EditWidget& edit, const std::string& text)
{
    for (const char ch : text)
        edit.KeyChar(ch);
}

class ReplayBrowserTest : public testing::Test {
public:
    void SetUp() override
    {
        app.StartLevelInMode(GameModeQuickPlay, 0, 0);
        ASSERT_NE(StartedBoard(loaded), nullptr);
        board = app.GetBoard();
    }

    // Three stored shots, the last one's score 4242.
    void StoreShots()
    {
        for (int i = 0; i < 3; ++i)
            board->AddReplaySnapshot();
        board->mMatch.SetLastShotScore(4242);
    }

    ReplayFileDialog* Browser() { return dynamic_cast<ReplayFileDialog*>(app.GetDialog(ReplayBrowserDialogId)); }

    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    Board* board = nullptr;
};

TEST_F(ReplayBrowserTest, SavingProposesTheNextNameAsksBeforeOverwritingAndSavingAllAndWritesOnce)
{
    StoreShots();
    WriteBytes(ReplayFolder() / "replay7.vodr", Int32s({69, 999}));
    WriteBytes(ReplayFolder() / "Replay12.vodr", Int32s({70, 12345}));
    WriteBytes(ReplayFolder() / "short.vodr", {82, 0, 0});
    WriteBytes(ReplayFolder() / "REPLAYS.vodr", {});

    board->ShowReplayFileDialog(true, -1, false);
    ReplayFileDialog* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(board->IsPaused());
    EXPECT_EQ(browser->mDialogHeader, "Save Replay");
    EXPECT_EQ(browser->mYesButton->mLabel, "Save");
    EXPECT_EQ(browser->mNoButton->mLabel, "Cancel");
    EXPECT_EQ(browser->GetEditText(), "Replay13");
    // Sorted without case; the score only from version 70 on, nothing from a file too short to tell.
    ListWidget& list = browser->GetList();
    ASSERT_EQ(list.GetLineCount(), 4);
    EXPECT_EQ(list.GetLineText(0), "Replay12");
    EXPECT_EQ(list.GetLineText(3), "Short");
    for (const FileEntry& entry : browser->GetEntries())
        EXPECT_EQ(entry.score, entry.name == "Replay12" ? 12345 : 0) << entry.name;

    browser->ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(Browser(), nullptr) << "closed once saved";
    EXPECT_FALSE(board->IsPaused());
    const Bytes saved = ReadBytes(ReplayFolder() / "Replay13.vodr");
    EXPECT_EQ(SnapshotsIn(saved), 1);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), Int32s({StreamVersion, 4242}));
    EXPECT_EQ(app.GetProfile()->mLastReplayName, "Replay13");

    // The panel was browsing: the same name asks to overwrite, then whether to save all.
    loaded.Steps(40);
    board->ShowReplayFileDialog(true, 1, true);
    browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetEditText(), "Replay14");
    browser->SetEditText("replay13");
    browser->ButtonClicked(Dialog::YesButtonId);
    const Dialog* overwrite = app.GetDialog(ReplayOverwriteQuestionId);
    ASSERT_NE(overwrite, nullptr);
    EXPECT_EQ(overwrite->mDialogHeader, "Overwrite Replay?");
    EXPECT_EQ(overwrite->mDialogLines, "Replay13 already exists.  Do you want to overwrite it?");
    EXPECT_EQ(overwrite->mDialogListener, browser);
    browser->DialogButtonClicked(ReplayOverwriteQuestionId, Dialog::YesButtonId);
    const Dialog* all = app.GetDialog(ReplaySaveAllQuestionId);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->mDialogHeader, "Save All?");
    EXPECT_EQ(all->mYesButton->mLabel, "Save All");
    EXPECT_EQ(all->mNoButton->mLabel, "Save Single");
    EXPECT_EQ(ReadBytes(ReplayFolder() / "Replay13.vodr"), saved) << "nothing written before the answers";
    browser->DialogButtonClicked(ReplaySaveAllQuestionId, Dialog::YesButtonId);
    EXPECT_EQ(Browser(), nullptr);
    EXPECT_EQ(SnapshotsIn(ReadBytes(ReplayFolder() / "Replay13.vodr")), 3);

    // Cancel only closes; nothing is saved without a shot.
    loaded.Steps(40);
    board->ShowReplayFileDialog(true, -1, false);
    Browser()->ButtonClicked(Dialog::NoButtonId);
    EXPECT_EQ(Browser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ReplayFolder() / "Replay14.vodr"));
    board->mMatch.replay.snapshots.clear();
    loaded.Steps(40);
    board->ShowReplayFileDialog(true, -1, false);
    Browser()->ButtonClicked(Dialog::YesButtonId);
    EXPECT_NE(Browser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ReplayFolder() / "Replay14.vodr"));
}

TEST_F(ReplayBrowserTest, TypedNamesAreFoundRenamedAndDeletedAndOnlyPlainNamesBecomePaths)
{
    for (const char* name : {"Alpha.vodr", "beta.vodr", "Gamma.vodr", "bad$name.vodr"})
        WriteBytes(ReplayFolder() / name, Int32s({82, 1}));
    std::filesystem::create_directories(ReplayFolder() / "Zeta.vodr");
    app.GetProfile()->mLastReplayName = "gamma";
    board->ShowReplayFileDialog(false, -1, false);
    ReplayFileDialog* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->mDialogHeader, "Show Replay");
    EXPECT_EQ(browser->mYesButton->mLabel, "Play");
    ListWidget& list = browser->GetList();
    ASSERT_EQ(list.GetLineCount(), 5);
    EXPECT_EQ(list.GetLineText(1), "Bad$name");
    EXPECT_EQ(list.mLineColors[4], Color(0x88, 0xFF, 0x88)) << "a folder";
    // The profile's last replay is chosen.
    EXPECT_EQ(list.mSelectLine, 3);
    EXPECT_EQ(browser->GetEditText(), "Gamma");

    // A click on the field gives it the focus with its whole text chosen: the focusing click is swallowed.
    MyReplayEdit& edit = browser->GetEdit();
    loaded.Steps(60);
    const Point middle(edit.mX + edit.mWidth / 2, edit.mY + edit.mHeight / 2);
    // As in a window that has the focus.
    app.widgetManager->mAppHasFocus = true;
    app.widgetManager->HandleMouseMove(middle.x, middle.y);
    app.widgetManager->HandleMouseDown(middle.x, middle.y, 1);
    app.widgetManager->HandleMouseUp(middle.x, middle.y, 1);
    EXPECT_TRUE(edit.mHasFocus);
    EXPECT_EQ(edit.mAnchor, 0);
    EXPECT_EQ(edit.mCursor, 5);

    // Typing: "-" may not stand first, "(" may follow a letter; the line of the text is chosen.
    edit.SetText("");
    Type(edit, "-b");
    EXPECT_EQ(edit.mText, "b");
    Type(edit, "et");
    EXPECT_EQ(list.mSelectLine, -1);
    Type(edit, "a");
    EXPECT_EQ(list.mSelectLine, 2);
    Type(edit, "(");
    EXPECT_EQ(edit.mText, "beta(");
    edit.SetText("beta");

    // Renaming onto a taken name keeps the rename dialog open under the note.
    browser->ButtonClicked(ReplayFileDialog::RenameId);
    auto* rename = dynamic_cast<EditDialog*>(app.GetDialog(RenameReplayDialogId));
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->mDialogHeader, "Rename Replay");
    EXPECT_EQ(rename->GetText(), "beta");
    rename->SetText("gamma");
    browser->DialogButtonClicked(RenameReplayDialogId, Dialog::YesButtonId);
    const Dialog* note = app.GetDialog(ReplayErrorNoteId);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->mDialogHeader, "Rename Error");
    EXPECT_EQ(note->mDialogLines, "There is already another replay with that name.");
    EXPECT_EQ(app.GetDialog(RenameReplayDialogId), rename);
    browser->DialogButtonClicked(ReplayErrorNoteId, Dialog::YesButtonId);
    rename->SetText("delta");
    browser->DialogButtonClicked(RenameReplayDialogId, Dialog::YesButtonId);
    EXPECT_EQ(app.GetDialog(RenameReplayDialogId), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ReplayFolder() / "beta.vodr"));
    EXPECT_TRUE(std::filesystem::exists(ReplayFolder() / "Delta.vodr"));
    EXPECT_EQ(browser->GetEditText(), "Delta");
    EXPECT_EQ(list.FindLine("Delta"), 2);

    // Deleting the chosen line: the one before it is chosen.
    list.SetSelect(2);
    browser->ButtonClicked(ReplayFileDialog::DeleteId);
    const Dialog* question = app.GetDialog(ReplayDeleteQuestionId);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mDialogLines, "Are you sure you want to delete Delta?");
    EXPECT_EQ(question->mYesButton->mLabel, "Delete");
    browser->DialogButtonClicked(ReplayDeleteQuestionId, Dialog::YesButtonId);
    EXPECT_FALSE(std::filesystem::exists(ReplayFolder() / "Delta.vodr"));
    EXPECT_EQ(list.FindLine("Delta"), -1);
    EXPECT_EQ(list.mSelectLine, 1);
    EXPECT_EQ(browser->GetEditText(), "Bad$name");

    // A name that is no plain file name never becomes a path: nothing opens, nothing is said.
    for (const char* name : {"Bad$name", "..", "../Alpha", "", "a\\b"}) {
        browser->SetEditText(name);
        EXPECT_EQ(browser->PathOfName(browser->ResolveName()), "") << name;
        EXPECT_FALSE(browser->SaveOrPlay(false)) << name;
        EXPECT_EQ(app.GetDialog(ReplayErrorNoteId), nullptr) << name;
    }
    EXPECT_EQ(browser->PathOfName("My Shot (2)_x-1"), GetAppDataFolder() + "userdata/replays/My Shot (2)_x-1.vodr");

    // The folder changed while the window was away: the list follows once it is back.
    app.LostFocus();
    WriteBytes(ReplayFolder() / "epsilon.vodr", Int32s({82, 1}));
    EXPECT_EQ(list.FindLine("Epsilon"), -1);
    app.GotFocus();
    browser->Update();
    EXPECT_NE(list.FindLine("Epsilon"), -1);
    EXPECT_FALSE(app.Screens().IsFolderChanged());
}

TEST_F(ReplayBrowserTest, AFilePlaysInThePanelsViewingFormAndDoneGoesBackToTheBrowser)
{
    StoreShots();
    board->ShowReplayFileDialog(true, ReplayFileDialog::AllShots, false);
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(Browser()->mDialogHeader, "Save All");
    Browser()->SetEditText("Three");
    Browser()->ButtonClicked(Dialog::YesButtonId);
    ASSERT_TRUE(std::filesystem::exists(ReplayFolder() / "Three.vodr"));
    WriteBytes(ReplayFolder() / "broken.vodr", Int32s({82, 5, 1 | 7 << 16}));
    // Framed as a file should be, but its one snapshot holds a version alone.
    Bytes damaged = Int32s({82, 5});
    damaged.insert(damaged.end(), {1, 0});
    for (const std::uint8_t byte : Int32s({4, 82}))
        damaged.push_back(byte);
    WriteBytes(ReplayFolder() / "damaged.vodr", damaged);

    app.ShowMainMenu();
    loaded.Steps(40);
    app.run.leaveLoops = true;
    ASSERT_TRUE(app.StartReplayFileBoard());
    app.DialogButtonClicked(TipDialogId, Dialog::YesButtonId);
    board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->mVisible);
    ReplayFileDialog* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->IsSaveMode());
    EXPECT_EQ(browser->mNoButton->mLabel, "Cancel") << "behind the menu";

    // A file that does not read says so and the browser stays.
    browser->SetEditText("broken");
    browser->ButtonClicked(Dialog::YesButtonId);
    const Dialog* error = app.GetDialog(ReplayErrorNoteId);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->mDialogLines, "Unable to open replay file.");
    browser->DialogButtonClicked(ReplayErrorNoteId, Dialog::YesButtonId);

    browser->SetEditText("three");
    browser->ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(Browser(), nullptr);
    loaded.Steps(40);
    EXPECT_TRUE(board->mVisible);
    EXPECT_EQ(app.GetMainMenu(), nullptr);
    EXPECT_FALSE(board->IsPaused());
    ReplayDialog& panel = *board->mReplayDialog;
    EXPECT_TRUE(app.widgetManager->HasChild(&panel));
    EXPECT_TRUE(panel.IsFileMode());
    EXPECT_TRUE(panel.IsBrowsing()) << "three shots";
    EXPECT_EQ(panel.GetSelection(), 0);
    EXPECT_TRUE(panel.IsButtonShown(ReplayDialog::SaveId)) << "browsing several shots";
    EXPECT_EQ(panel.mX, 726);
    EXPECT_EQ(panel.mY + panel.mHeight, 600);
    EXPECT_EQ(app.GetProfile()->mLastReplayName, "three");

    // "Done" with a file goes back to the browser, whose cancel then leads to the menu.
    panel.ButtonClicked(ReplayDialog::DoneId);
    browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->IsSaveMode());
    EXPECT_EQ(browser->mNoButton->mLabel, "Main Menu");
    EXPECT_EQ(browser->GetEditText(), "Three");

    // A snapshot that does not load: the note, then the browser again.
    browser->SetEditText("damaged");
    browser->ButtonClicked(Dialog::YesButtonId);
    const Dialog* failed = app.GetDialog(ReplayFailedDialogId);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->mDialogHeader, "Replay Load Error");
    EXPECT_EQ(Browser(), nullptr);
    app.DialogButtonClicked(ReplayFailedDialogId, Dialog::YesButtonId);
    browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->mNoButton->mLabel, "Main Menu");
    browser->ButtonClicked(Dialog::NoButtonId);
    loaded.Steps(40);
    EXPECT_NE(app.GetMainMenu(), nullptr);
    EXPECT_EQ(app.GetBoard(), nullptr);
}

// A stand-in for the file browser on the search path: it records its arguments, one a line.
class FakeFileBrowser {
public:
    explicit FakeFileBrowser(bool installed)
    {
        if (installed) {
            const std::filesystem::path script = folder.Path() / "xdg-open";
            std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '"
                                  << record.string() << "'\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
    }
    std::string Recorded() const
    {
        std::ifstream in(record);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder folder{"kova-xdg-open"};
    const std::filesystem::path record = folder.Path() / "arguments.txt";
    ScopedEnv path{"PATH", folder.Path().string()};
};

bool WaitUntilOpened(FolderKind kind)
{
    for (int i = 0; i < 1000 && FolderOpener::IsOpening(kind); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !FolderOpener::IsOpening(kind);
}

TEST_F(ReplayBrowserTest, OpenFolderRunsTheFileBrowserWithTheFolderAsItsOneArgument)
{
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "with xdg-open" : "without xdg-open");
        FakeFileBrowser browserProgram(installed);
        board->ShowReplayFileDialog(false, -1, false);
        ReplayFileDialog* browser = Browser();
        ASSERT_NE(browser, nullptr);
        GlimoraButton& open = browser->GetOpenFolderButton();
        EXPECT_EQ(open.mLabel, "Open Folder");
        browser->ButtonClicked(ReplayFileDialog::OpenFolderId);
        EXPECT_TRUE(open.mDisabled);
        ASSERT_TRUE(WaitUntilOpened(FolderKind::Replays));
        browser->Update();
        EXPECT_EQ(open.mLabel, "Open Folder") << "the button comes back";
        EXPECT_FALSE(open.mDisabled);
        if (installed) {
            const std::string folder = std::filesystem::canonical(ReplayFolder()).string();
            EXPECT_EQ(browserProgram.Recorded(), "1\n" + folder + "\n");
        }
        browser->ButtonClicked(Dialog::NoButtonId);
        loaded.Steps(40);
    }
}

TEST_F(ReplayBrowserTest, TheLevelBrowserListsLevelFilesAndPlaysTheChosenOne)
{
    const std::filesystem::path packs = FsPath(GetAppDataFolder() + "levelpacks");
    std::filesystem::create_directories(packs);
    app.ShowMainMenu();
    loaded.Steps(40);
    app.StartLevelFileBoard();
    auto* browser = dynamic_cast<LevelFileDialog*>(app.GetDialog(LevelFileDialogId));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->mDialogHeader, "Load Level");
    EXPECT_EQ(browser->GetList().GetLineCount(), 0);
    browser->ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(app.GetDialog(LevelFileDialogId), browser) << "no name: nothing happens";

    // "x.dat.bak" lists and stands for "x.dat"; a level of a newer game does not load.
    std::filesystem::copy_file(FsPath(loaded.content) / "levels" / "first_light.dat", packs / "x.dat.bak");
    WriteBytes(packs / "newer.dat", Int32s({StreamVersion + 1}));
    app.LostFocus();
    app.GotFocus();
    browser->Update();
    ASSERT_EQ(browser->GetList().GetLineCount(), 2);
    EXPECT_EQ(browser->GetList().GetLineText(1), "X");
    browser->SetEditText("x");
    EXPECT_EQ(browser->PathOfName(browser->ResolveName()), GetAppDataFolder() + "levelpacks/X.dat");

    browser->SetEditText("newer");
    browser->ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(app.GetDialog(LevelFileDialogId), nullptr);
    const Dialog* error = app.GetDialog(LevelFileErrorDialogId);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->mDialogHeader, "Load Error");
    loaded.Steps(40);
    ASSERT_NE(app.GetBoard(), nullptr);
    EXPECT_TRUE(app.GetBoard()->mVisible);
    EXPECT_EQ(app.GetMainMenu(), nullptr);
}

} // namespace
} // namespace Kova::Test
