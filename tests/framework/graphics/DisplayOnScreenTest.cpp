// Frames painted into the screen image reach a real X window: the check reads
// the X server's own framebuffer, so it sees what the screen shows rather
// than our copy of it.

#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/support/Xvfb.h"

#include "platform/DirectDraw.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Kova::Test {
namespace {

constexpr int WindowX = 40, WindowY = 30, Width = 160, Height = 120;

// The real DirectDraw stand-in behind a real window.
void FramesAndTheCursorReachTheScreen()
{
    FakeDisplayHost host;
    host.settings.width = Width;
    host.settings.height = Height;
    host.settings.colourDepth = 32;
    host.library = LoadLibraryA(Platform::DirectDrawLibraryName);
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "OnScreenTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "OnScreenTest", "frames", WS_POPUP | WS_VISIBLE, WindowX, WindowY, Width, Height,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DDInterface display(&host);
    host.display = &display;
    ScopedImageHost scope(&host);
    ASSERT_EQ(display.Init(window, true), DDInterface::RESULT_OK) << display.lastError;

    DDImage* screen = display.GetScreenImage();
    // An opaque fill of a 32-bit surface scales 255 to 254.
    screen->FillRect(Rect(0, 0, Width, Height), Color(255, 0, 0), DrawMode::Normal);
    ASSERT_TRUE(display.Redraw());
    EXPECT_TRUE(ScreenShows(window, 5, 5, 0xFE0000));
    EXPECT_TRUE(ScreenShows(window, Width - 1, Height - 1, 0xFE0000));

    screen->FillRect(Rect(0, 0, Width, Height), Color(0, 0, 255), DrawMode::Normal);
    screen->FillRect(Rect(20, 20, 30, 10), Color(0, 255, 0), DrawMode::Normal);
    ASSERT_TRUE(display.Redraw());
    EXPECT_TRUE(ScreenShows(window, 25, 25, 0x00FE00));
    EXPECT_TRUE(ScreenShows(window, 5, 5, 0x0000FE));

    // The cursor: drawn with the frame, then moved by the cursor thread without a frame.
    auto cursor = FlatImage(&display, 4, 4, 0xFFFFFFFF);
    display.SetCursorImage(cursor.get());
    display.SetCursorPos(100, 60);
    ASSERT_TRUE(display.Redraw());
    EXPECT_TRUE(ScreenShows(window, 98, 58, 0xFFFFFF));
    std::thread([&] { display.SetCursorPos(110, 62); }).join();
    EXPECT_TRUE(ScreenShows(window, 108, 60, 0xFFFFFF));
    EXPECT_TRUE(ScreenShows(window, 98, 58, 0x0000FE));  // no trail where it was

    display.Cleanup();
    DestroyWindow(window);
    FreeLibrary(host.library);
}

TEST(DisplayOnScreenTest, FramesAndTheCursorReachTheScreen)
{
    XvfbOptions options;
    options.width = 640;
    options.height = 480;
    options.framebuffer = true;
    RunUnderXvfb(FramesAndTheCursorReachTheScreen, options);
}

} // namespace
} // namespace Kova::Test
