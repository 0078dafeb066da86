// Dialogs by id (placement, replacement, modality, button ids), the deletion
// of widgets once the loop has unwound, message boxes and popups, and the
// screensaver's error file.

#include "framework/app/KovaAppBase.h"

#include "framework/core/PathUtils.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Counts its own deletions.
class CountedDialog : public Dialog {
public:
    CountedDialog(int id, bool modal, int* deletions)
        : Dialog(nullptr, nullptr, id, modal, "Header", "Lines", "", DialogButtonsYesNo), mDeletions(deletions)
    {
    }
    ~CountedDialog() override { ++*mDeletions; }

private:
    int* mDeletions;
};

class CountedWidget : public Widget {
public:
    explicit CountedWidget(int* deletions) : mDeletions(deletions) {}
    ~CountedWidget() override { ++*mDeletions; }

private:
    int* mDeletions;
};

class DialogApp : public KovaAppBase {
public:
    std::vector<int> pressed;
    std::vector<int> clicked;
    int modalOpens = 0;
    int modalCloses = 0;
    std::function<void(int)> onClick;
    std::function<void()> onUpdate;

    DialogApp()
    {
        screen.width = 645;
        screen.height = 483;
        run.mainThreadId = GetCurrentThreadId();
    }

    void ButtonPressed(int id) override { pressed.push_back(id); }
    void ButtonClicked(int id) override
    {
        clicked.push_back(id);
        if (onClick)
            onClick(id);
    }
    void ModalOpen() override { ++modalOpens; }
    void ModalClose() override { ++modalCloses; }
    void RunFrameUpdate() override
    {
        KovaAppBase::RunFrameUpdate();
        if (onUpdate)
            onUpdate();
    }
    void Redraw(const Rect*) override {}
};

class AppDialogsTest : public ::testing::Test {
protected:
    AppTest::UserFolders folders;
    // Outlive the application, which deletes the dialogs still open.
    int deletions = 0;
    int otherDeletions = 0;
    DialogApp app;
};

TEST_F(AppDialogsTest, ADialogShownByIdIsHalfTheWidthCentredAFifthDown)
{
    Dialog* dialog = app.ShowDialogById(7, false, "Header", "Some lines of text", "", DialogButtonsOkCancel);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app.GetDialog(7), dialog);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(dialog->mId, 7);
    EXPECT_EQ(dialog->mDialogHeader, "Header");
    EXPECT_EQ(dialog->mButtonMode, DialogButtonsOkCancel);
    EXPECT_EQ(dialog->mWidth, 322);
    EXPECT_EQ(dialog->mX, 161);
    EXPECT_EQ(dialog->mY, 96);
    EXPECT_EQ(dialog->mHeight, dialog->GetPreferredHeight(322));
    EXPECT_TRUE(app.widgetManager->HasChild(dialog));

    // A dialog that has its size keeps it.
    auto* sized = new CountedDialog(8, false, &deletions);
    sized->Resize(10, 20, 200, 100);
    app.AddDialog(sized);
    EXPECT_EQ(app.GetDialog(8), sized);
    EXPECT_EQ(sized->GetRect(), Rect(10, 20, 200, 100));
    EXPECT_EQ(app.GetDialogCount(), 2);
}

TEST_F(AppDialogsTest, OpeningAnIdInUseClosesAndDeletesTheFirstDialog)
{
    auto* first = new CountedDialog(3, false, &deletions);
    auto* second = new CountedDialog(3, false, &otherDeletions);
    app.AddDialogById(3, first);
    app.AddDialogById(3, second);
    EXPECT_EQ(app.GetDialog(3), second);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_FALSE(app.widgetManager->HasChild(first));
    EXPECT_EQ(first->mResult, 0) << "a dialog closed without a result gets 0";
    EXPECT_EQ(deletions, 0) << "deleted once the loop has unwound";
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(otherDeletions, 0);
}

TEST_F(AppDialogsTest, ClosingTakesTheDialogOutOnlyAsFarAsAsked)
{
    EXPECT_FALSE(app.CloseDialogById(99));
    EXPECT_FALSE(app.CloseDialogEx(99, true, true));

    auto* kept = new CountedDialog(1, false, &deletions);
    app.AddDialog(kept);
    kept->mResult = Dialog::YesButtonId;
    EXPECT_TRUE(app.CloseDialogEx(1, false, false));
    EXPECT_EQ(app.GetDialog(1), nullptr);
    EXPECT_EQ(app.GetDialogCount(), 0);
    EXPECT_TRUE(app.widgetManager->HasChild(kept)) << "neither removal nor deletion was asked";
    EXPECT_EQ(kept->mResult, Dialog::YesButtonId) << "a result stays";
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 0);
    app.widgetManager->RemoveChild(kept);
    delete kept;
}

TEST_F(AppDialogsTest, AModalDialogTakesTheInputUntilItCloses)
{
    Dialog* dialog = app.ShowDialogById(2, true, "Sure?", "", "", DialogButtonsYesNo);
    EXPECT_EQ(app.modalOpens, 1);
    EXPECT_EQ(app.widgetManager->mBaseModalWidget, dialog);
    ASSERT_EQ(app.widgetManager->mModalStack.size(), 1u);
    EXPECT_EQ(app.widgetManager->mBelowModalModifier, app.widgetManager->mDefaultBelowModalModifier);

    app.CloseDialog(dialog);
    EXPECT_EQ(app.modalCloses, 1);
    EXPECT_TRUE(app.widgetManager->mModalStack.empty());
    EXPECT_EQ(app.widgetManager->mBaseModalWidget, nullptr);
}

TEST_F(AppDialogsTest, TheStandardButtonsReachTheApplicationAsDialogIdPlus2000And3000)
{
    Dialog* dialog = app.ShowDialogById(5, false, "Header", "Lines", "", DialogButtonsYesNo);
    dialog->ButtonPressed(Dialog::YesButtonId);
    dialog->ButtonClicked(Dialog::YesButtonId);
    dialog->ButtonPressed(Dialog::NoButtonId);
    dialog->ButtonClicked(Dialog::NoButtonId);
    app.DialogButtonClicked(5, 7);
    app.DialogButtonPressed(5, 1002);
    EXPECT_EQ(app.pressed, (std::vector<int>{2005, 3005}));
    EXPECT_EQ(app.clicked, (std::vector<int>{2005, 3005}));
}

TEST_F(AppDialogsTest, AWidgetQueuedTwiceIsDeletedOnceWhenTheShallowerAskerHasUnwound)
{
    auto* widget = new CountedWidget(&deletions);
    app.timing.loopDepth = 1;
    app.DeleteWidgetLater(widget);
    app.timing.loopDepth = 2;
    app.DeleteWidgetLater(widget);
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 0) << "the first asker is still on the stack";
    app.timing.loopDepth = 1;
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 1);
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(app.widgetsToDelete.empty());
    app.timing.loopDepth = 0;
}

TEST_F(AppDialogsTest, ReAddingTheDialogOpenUnderItsIdKeepsIt)
{
    auto* dialog = new CountedDialog(4, true, &deletions);
    app.AddDialogById(4, dialog);
    app.AddDialogById(4, dialog);
    app.AddDialog(dialog);
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(app.GetDialog(4), dialog);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.widgetManager->mModalStack.size(), 1u);
    EXPECT_EQ(app.modalOpens, 1);
    EXPECT_TRUE(app.CloseDialogById(4));
    app.DeleteQueuedWidgets();
    EXPECT_EQ(deletions, 1);
}

TEST_F(AppDialogsTest, ADialogClosedByItsOwnButtonGoesOnceTheNestedLoopInItsHandlerHasReturned)
{
    AppTest::FakeClock clock;
    auto* dialog = new CountedDialog(5, true, &deletions);
    app.AddDialog(dialog);

    bool clickDone = false;
    int deletionsDuringNestedLoop = -1;
    app.onUpdate = [&] {
        if (!clickDone) {
            clickDone = true;
            dialog->ButtonClicked(Dialog::YesButtonId);
        }
    };
    app.onClick = [&](int id) {
        ASSERT_EQ(id, 2005);
        EXPECT_TRUE(app.CloseDialogById(5));
        // A modal loop of its own, as a message box or another dialog would run.
        const DWORD end = clock.now + 100;
        while (static_cast<std::int32_t>(clock.now - end) < 0) {
            ASSERT_TRUE(app.LoopStep());
            ++clock.now;
        }
        deletionsDuringNestedLoop = deletions;
    };
    for (int step = 0; step < 200 && deletions == 0; ++step) {
        ASSERT_TRUE(app.LoopStep());
        ++clock.now;
    }
    EXPECT_TRUE(clickDone);
    EXPECT_EQ(deletionsDuringNestedLoop, 0);
    EXPECT_EQ(deletions, 1);
    EXPECT_GT(app.timing.updateCount, 5) << "the nested loop ran updates";
}

TEST(AppDialogsLifetimeTest, TheApplicationDeletesTheDialogsStillOpenAndTheWidgetsWaiting)
{
    AppTest::UserFolders folders;
    int dialogDeletions = 0;
    int widgetDeletions = 0;
    {
        DialogApp app;
        auto* shared = new CountedDialog(1, true, &dialogDeletions);
        app.AddDialogById(1, shared);
        app.AddDialogById(2, shared);
        app.AddDialogById(3, new CountedDialog(3, false, &dialogDeletions));
        app.timing.loopDepth = 1;
        app.DeleteWidgetLater(new CountedWidget(&widgetDeletions));
        app.timing.loopDepth = 0;
    }
    EXPECT_EQ(dialogDeletions, 2) << "a dialog open under two ids is deleted once";
    EXPECT_EQ(widgetDeletions, 1);
}

class AppPopupTest : public AppDialogsTest {
protected:
    AppPopupTest()
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return answer;
        });
    }
    ~AppPopupTest() override { Platform::SetMessageBoxResponder({}); }

    std::vector<Platform::MessageBoxRequest> boxes;
    int answer = IDYES;
};

TEST_F(AppPopupTest, MessageBoxesAnswerWhatTheUserChoseAndPopupsAreFatalErrors)
{
    EXPECT_EQ(app.ShowMessageBox("Keep going?", "Question", MB_YESNO), IDYES);
    answer = IDNO;
    EXPECT_EQ(app.ShowMessageBoxWide(L"Wide \u00e9", L"Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    app.ShowPopup("It broke");
    app.SetStringProperty("FATAL_ERROR", L"Fehler");
    app.ShowPopupWide(L"Again");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Keep going?");
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].type, MB_YESNO);
    EXPECT_EQ(boxes[1].text, "Wide \xe9");
    EXPECT_EQ(boxes[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[2].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[2].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes[3].caption, "Fehler");
    EXPECT_EQ(boxes[3].text, "Again");
}

TEST_F(AppPopupTest, NoPopupShowsOnceShutdownHasBegun)
{
    app.Shutdown();
    app.ShowPopup("late");
    app.ShowPopupWide(L"later");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AppPopupTest, InScreensaverModeErrorsGoToScrErrorTxtReplacingTheOldFileThenAppending)
{
    const std::filesystem::path folder = folders.root.Folder("appdata");
    SetAppDataFolder(folder.string() + "/");
    {
        std::ofstream old(folder / "ScrError.txt");
        old << "left from an earlier run\n";
    }
    app.screenSaver.screenSaverMode = true;
    EXPECT_EQ(app.ShowMessageBox("first", "Caption", MB_YESNO), IDOK);
    app.ShowPopup("second");
    app.ShowPopupWide(L"third");
    SetAppDataFolder("");
    EXPECT_TRUE(boxes.empty()) << "nothing shows over a screensaver";

    std::ifstream file(folder / "ScrError.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::regex expected("first \\d\\d:\\d\\d:\\d\\d \\d+\nsecond \\d\\d:\\d\\d:\\d\\d \\d+\n"
                              "third \\d\\d:\\d\\d:\\d\\d \\d+\n");
    EXPECT_TRUE(std::regex_match(text.str(), expected)) << text.str();
}

} // namespace
} // namespace Kova
