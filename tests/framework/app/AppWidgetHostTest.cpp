// What the widget toolkit asks of the application: the clipboard (kept equal
// between demo recording and playback), dialog labels from the string
// properties, and the application as the dialogs' default listener.

#include "framework/app/KovaAppBase.h"

#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetHost.h"
#include "platform/Clipboard.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/DemoSyncTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

using AppTest::Bytes;
using AppTest::StringBytes;

class HostApp : public AppTest::MemoryDemoApp {
public:
    std::vector<int> clicked;

    void ButtonClicked(int id) override { clicked.push_back(id); }
};

class AppWidgetHostTest : public ::testing::Test {
protected:
    AppTest::UserFolders folders;
    HostApp app;
};

TEST_F(AppWidgetHostTest, TheClipboardIsKeptEqualBetweenRecordingAndPlayback)
{
    app.CopyToClipboard("caf\xe9");
    EXPECT_EQ(app.GetClipboardText(), "caf\xe9");

    app.demo.recordingDemo = true;
    EXPECT_EQ(app.GetClipboardText(), "caf\xe9");
    EXPECT_EQ(app.recorded, std::vector<Bytes>{StringBytes("caf\xe9")});

    app.demo.recordingDemo = false;
    app.demo.playingDemo = true;
    app.CopyToClipboard("ignored");
    EXPECT_EQ(Platform::GetClipboardText(), "caf\xe9") << "playback leaves the clipboard alone";
    app.replay = {StringBytes("old")};
    EXPECT_EQ(app.GetClipboardText(), "old");
    EXPECT_EQ(app.GetClipboardText(), "") << "nothing recorded: nothing read";
}

TEST_F(AppWidgetHostTest, DemoValuesShorterThanTheirTypeLeaveTheValue)
{
    app.demo.playingDemo = true;
    int number = 7;
    bool flag = true;
    app.replay = {{1, 2}, {}};
    app.DemoSyncInt(number);
    app.DemoSyncBool(flag);
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(flag);
    app.replay = {{0x2a, 0, 0, 0}, {0}};
    app.DemoSyncInt(number);
    app.DemoSyncBool(flag);
    EXPECT_EQ(number, 42);
    EXPECT_FALSE(flag);
}

TEST_F(AppWidgetHostTest, DialogsTakeTheirLabelsFromTheApplicationAndReportToIt)
{
    EXPECT_EQ(GetWidgetHost(), &app);
    app.SetStringProperty("DIALOG_BUTTON_OK", L"Fine");
    Dialog dialog(nullptr, nullptr, 12, true, "Header", "Lines", "", DialogButtonsOkCancel);
    EXPECT_EQ(dialog.mYesButton->mLabel, "Fine");
    EXPECT_EQ(dialog.mNoButton->mLabel, "CANCEL");
    ASSERT_EQ(dialog.mDialogListener, static_cast<DialogListener*>(&app));
    dialog.ButtonClicked(Dialog::YesButtonId);
    dialog.ButtonClicked(Dialog::NoButtonId);
    EXPECT_EQ(app.clicked, (std::vector<int>{2012, 3012}));
}

} // namespace
} // namespace Kova
