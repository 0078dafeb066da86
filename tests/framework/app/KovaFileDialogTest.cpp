// The application's file dialog: shown between the popup hooks, its outcome
// recorded into a demo and replayed from one without showing anything.

#include "framework/app/KovaFileDialog.h"

#include "framework/app/KovaAppBase.h"
#include "platform/FileChooser.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/DemoSyncTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Kova {
namespace {

using AppTest::BoolBytes;
using AppTest::Bytes;
using AppTest::IntBytes;
using AppTest::StringBytes;

class DemoApp : public AppTest::MemoryDemoApp {
public:
    int popupsBegun = 0;
    int popupsEnded = 0;

    void PopupBegin() override
    {
        ++popupsBegun;
        KovaAppBase::PopupBegin();
    }
    void PopupEnd() override
    {
        ++popupsEnded;
        KovaAppBase::PopupEnd();
    }
};

class KovaFileDialogTest : public ::testing::Test {
protected:
    AppTest::UserFolders folders;
    DemoApp app;
    int chooserCalls = 0;
    std::optional<std::string> answer;

    KovaFileDialogTest()
    {
        Platform::SetFileChooserResponder([this](const Platform::FileChooserRequest&) {
            ++chooserCalls;
            return answer;
        });
    }
    ~KovaFileDialogTest() override { Platform::SetFileChooserResponder(nullptr); }
};

TEST_F(KovaFileDialogTest, ShowsBetweenThePopupHooksAndRecordsTheOutcome)
{
    app.demo.recordingDemo = true;
    answer = "levels\\mine.dat";
    KovaFileDialog dialog(false);
    ASSERT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.GetFileName(), "levels\\mine.dat");
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(app.popupsBegun, 1);
    EXPECT_EQ(app.popupsEnded, 1);
    EXPECT_EQ(app.recorded, (std::vector<Bytes>{BoolBytes(true), IntBytes(1), StringBytes("levels\\mine.dat")}));

    answer.reset();
    app.recorded.clear();
    EXPECT_FALSE(dialog.Show());
    EXPECT_EQ(app.recorded, std::vector<Bytes>{BoolBytes(false)}) << "a cancel records only the answer";

    // Without a demo nothing is recorded.
    app.demo.recordingDemo = false;
    app.recorded.clear();
    answer = "x.dat";
    EXPECT_TRUE(dialog.Show());
    EXPECT_TRUE(app.recorded.empty());
}

TEST_F(KovaFileDialogTest, PlaybackShowsNothingAndAnswersTheRecordedFiles)
{
    app.demo.playingDemo = true;
    app.replay = {BoolBytes(true), IntBytes(2), StringBytes("a.dat"), StringBytes("b\\c.dat")};
    KovaFileDialog dialog(true);
    ASSERT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.GetResults(), (std::vector<std::string>{"a.dat", "b\\c.dat"}));
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(app.popupsBegun, 0);

    app.replay = {BoolBytes(false)};
    EXPECT_FALSE(dialog.Show());
    EXPECT_TRUE(dialog.GetResults().empty());
    EXPECT_EQ(chooserCalls, 0);
}

TEST_F(KovaFileDialogTest, ADamagedCountFromADemoIsBounded)
{
    app.demo.playingDemo = true;
    KovaFileDialog dialog(false);
    app.replay = {BoolBytes(true), IntBytes(2000000000), StringBytes("first.dat")};
    ASSERT_TRUE(dialog.Show());
    ASSERT_EQ(dialog.GetResults().size(), static_cast<std::size_t>(KovaFileDialog::MaxReplayedResults));
    EXPECT_EQ(dialog.GetFileName(), "first.dat");

    app.replay = {BoolBytes(true), IntBytes(-5)};
    ASSERT_TRUE(dialog.Show());
    EXPECT_TRUE(dialog.GetResults().empty());
}

} // namespace
} // namespace Kova
