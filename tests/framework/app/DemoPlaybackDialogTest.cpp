// The playback dialogs, Jump To Time and Marker List: the times they read,
// and whole dialogs driven by input posted to the real (headless) window,
// which reaches the dialog alone and never the game's widgets.

#include "framework/app/DemoPlaybackDialog.h"
#include "framework/app/KovaAppBase.h"

#include "framework/fonts/SysFont.h"
#include "framework/graphics/DDImage.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Gdi.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/DemoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Kova {
namespace {

TEST(DemoJumpTime, ColonsSeparateHoursMinutesAndSeconds)
{
    struct Case {
        const char* text;
        int seconds;
    };
    for (const Case c : {Case{"1:30", 90}, Case{"90", 90}, Case{"1:00:00", 3600}, Case{"", 0}, Case{"soon", 0},
                         Case{":30", 30}, Case{"2:", 120}, Case{"5x", 5}, Case{"99999999999", INT_MAX},
                         Case{"99999:99999:99999", 366096339}, Case{"9999999:0:0", INT_MAX}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDemoJumpTime(c.text), c.seconds);
    }
    EXPECT_EQ(FormatDemoTimeLeft(9100, 10), "00:01:31");
    EXPECT_EQ(FormatDemoTimeLeft(366100, 10), "01:01:01");
    EXPECT_EQ(FormatDemoTimeLeft(-5, 10), "00:00:00");
}

// Counts whatever reaches the game's widgets.
class GameWidget : public Widget {
public:
    int events = 0;
    void KeyChar(char) override { ++events; }
    void KeyDown(int) override { ++events; }
    void MouseButtonDown(int, int, int, int) override { ++events; }
};

class PlaybackApp : public KovaAppBase {
public:
    PlaybackApp()
    {
        product.productName = "PlaybackTest";
        product.makerFullName = "Test Maker";
        product.registryKey = "TestMaker\\PlaybackTest";
        screen.width = 640;
        screen.height = 480;
    }
    bool ChangeDirHook(const std::string&) override { return true; }
    void Redraw(const Rect* rect) override
    {
        ++redraws;
        KovaAppBase::Redraw(rect);
    }
    std::atomic<int> redraws{0};
};

using AppTest::Position;

class DemoPlaybackDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetCommandLineForTesting(&mCommandLine);
        app.Init();
        ASSERT_TRUE(app.run.initialised);
        game.Resize(0, 0, 640, 480);
        app.widgetManager->AddChild(&game);
        app.widgetManager->SetFocus(&game);
        app.demo.demoLength = 10000;
        app.timing.updateCount = 100;
        font = std::make_unique<SysFont>(&app, "Tahoma", 8, ANSI_CHARSET);
    }
    void TearDown() override
    {
        Drain();
        app.widgetManager->RemoveChild(&game);
        Platform::SetCommandLineForTesting(nullptr);
    }

    // Each dialog run ends with a posted close, which stops a dialog that
    // missed its input; what the dialog left is dropped before the next.
    void Drain()
    {
        MSG left;
        while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        PostMessageA(app.mainWindow, message, wParam, lParam);
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
            Post(WM_CHAR, static_cast<unsigned char>(c));
    }
    // A click at the centre of a control of a dialog laid out as the application's.
    void Click(const DemoPlaybackDialog& dialog, const Widget& control, int y = -1, UINT down = WM_LBUTTONDOWN)
    {
        const int x = dialog.mX + control.mX + control.mWidth / 2;
        const int at = dialog.mY + control.mY + (y < 0 ? control.mHeight / 2 : y);
        Post(WM_MOUSEMOVE, 0, Position(x, at));
        Post(down, MK_LBUTTON, Position(x, at));
        Post(WM_LBUTTONUP, 0, Position(x, at));
    }

    AppTest::UserFolders folders;
    const std::string mCommandLine = "playback-dialog-test";
    PlaybackApp app;
    GameWidget game;
    std::unique_ptr<Font> font;
};

TEST_F(DemoPlaybackDialogTest, JumpToTimeTypedWithAColonJumpsToThatTimeBeforeTheEnd)
{
    ASSERT_TRUE(app.WriteSettingString("DemoJumpTime", "0:05"));
    // The stored time shows selected: typing replaces it.
    Type("1:30");
    Post(WM_KEYDOWN, VK_RETURN);
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoJumpToTime(), IDOK);
    EXPECT_EQ(app.demo.demoJumpTarget, 10000 - 91 * 100) << "91 seconds before the end";
    std::string stored;
    ASSERT_TRUE(app.ReadSettingString("DemoJumpTime", stored));
    EXPECT_EQ(stored, "1:30");
    EXPECT_EQ(game.events, 0) << "the dialog's input never reaches the game";
}

TEST_F(DemoPlaybackDialogTest, OkTakesTheStoredTimeAndCancelOrEscapeChangeNothing)
{
    ASSERT_TRUE(app.WriteSettingString("DemoJumpTime", "0:05"));
    const DemoJumpToTimeDialog layout(font.get(), "");
    Click(layout, *layout.mOkButton);
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoJumpToTime(), IDOK);
    EXPECT_EQ(app.demo.demoJumpTarget, 10000 - 6 * 100);
    Drain();

    app.demo.demoJumpTarget = 0;
    Type("2:00");
    Click(layout, *layout.mCancelButton);
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoJumpToTime(), IDCANCEL);
    Drain();
    Type("3:00");
    Post(WM_KEYDOWN, VK_ESCAPE);
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoJumpToTime(), IDCANCEL);
    EXPECT_EQ(app.demo.demoJumpTarget, 0);
    std::string stored;
    ASSERT_TRUE(app.ReadSettingString("DemoJumpTime", stored));
    EXPECT_EQ(stored, "0:05");
    EXPECT_EQ(game.events, 0);
}

TEST_F(DemoPlaybackDialogTest, MarkerListOffersTheMarkersAheadAndJumpsToTheOneDoubleClicked)
{
    app.demo.demoMarkers = {{"start", 50}, {"here", 100}, {"boss", 5000}, {"end", 9000}};
    const DemoMarkerListDialog layout(font.get(), {{"a", 0}, {"b", 0}});
    const int itemHeight = layout.mList->GetItemHeight();
    // The second line listed: "end".
    Click(layout, *layout.mList, ListWidget::Padding + itemHeight + itemHeight / 2, WM_LBUTTONDBLCLK);
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoMarkerList(), IDOK);
    EXPECT_EQ(app.demo.demoJumpTarget, 9000);
    EXPECT_EQ(game.events, 0);
}

TEST_F(DemoPlaybackDialogTest, ALongMarkerListScrollsWithTheWheel)
{
    for (int i = 0; i < 40; ++i)
        app.demo.demoMarkers.push_back({"m" + std::to_string(i), 1000 + i * 100});
    const DemoMarkerListDialog layout(font.get(), {{"a", 0}});
    const int x = layout.mX + layout.mList->mX + 20;
    const int y = layout.mY + layout.mList->mY + ListWidget::Padding + layout.mList->GetItemHeight() / 2;
    // One notch down scrolls five lines: the first line shown is the sixth marker.
    Post(WM_MOUSEMOVE, 0, Position(x, y));
    Post(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(-WHEEL_DELTA) << 16), Position(x, y));
    Post(WM_MOUSEMOVE, 0, Position(x, y + 1));
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, Position(x, y + 1));
    Post(WM_LBUTTONUP, 0, Position(x, y + 1));
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoMarkerList(), IDOK);
    EXPECT_EQ(app.demo.demoJumpTarget, 1500);
}

TEST_F(DemoPlaybackDialogTest, TheDialogShowsOverTheGamesPicture)
{
    app.demo.demoMarkers = {{"boss", 5000}};
    const DemoMarkerListDialog layout(font.get(), {{"a", 0}});
    // The close comes while the dialog waits for input, once it was drawn
    // (a loaded machine may take seconds to get there).
    const int redrawsBefore = app.redraws;
    std::thread closer([this, redrawsBefore] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (app.redraws == redrawsBefore && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Post(WM_CLOSE, 0);
    });
    EXPECT_EQ(app.ShowDemoMarkerList(), IDCANCEL);
    closer.join();
    auto* screenImage = static_cast<DDImage*>(app.widgetManager->mScreenImage);
    ASSERT_NE(screenImage, nullptr);
    const std::uint32_t* bits = screenImage->GetBits();
    ASSERT_NE(bits, nullptr);
    const auto pixel = [&](int x, int y) { return bits[y * screenImage->width + x] & 0xFFFFFF; };
    // The caption's blue (to the display's 16-bit precision), and the white list.
    const std::uint32_t caption = pixel(layout.mX + layout.mWidth - 4, layout.mY + 3);
    EXPECT_NEAR(static_cast<int>(caption >> 16), 10, 8);
    EXPECT_NEAR(static_cast<int>(caption & 0xFF), 106, 8);
    const Widget& list = *layout.mList;
    EXPECT_EQ(pixel(layout.mX + list.mX + list.mWidth - 3, layout.mY + list.mY + list.mHeight - 3) & 0xF0F0F0,
              0xF0F0F0u);
    // Closed, the game paints over it again.
    EXPECT_TRUE(game.mDirty);
}

TEST_F(DemoPlaybackDialogTest, MarkerLinesNameTheTimeBeforeTheEnd)
{
    const DemoMarkerListDialog dialog(font.get(), {{"boss (00:00:50)", 5000}});
    ASSERT_EQ(dialog.mList->GetLineCount(), 1);
    EXPECT_EQ(dialog.mList->GetLineText(0), "boss (00:00:50)");
    // A single click chooses nothing; closing the window closes the dialog.
    app.demo.demoMarkers = {{"boss", 5000}};
    Click(dialog, *dialog.mList, ListWidget::Padding + 2);
    Post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowDemoMarkerList(), IDCANCEL);
    EXPECT_EQ(app.demo.demoJumpTarget, 0);
    // The close itself waits in the deferred queue for the loop.
    ASSERT_FALSE(app.input.messageQueue.empty());
    EXPECT_EQ(app.input.messageQueue.back().message, static_cast<UINT>(WM_CLOSE));
}

} // namespace
} // namespace Kova
