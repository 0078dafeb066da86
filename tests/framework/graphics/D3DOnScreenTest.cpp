// The 3D path on a real X display: the start-up test runs its render tests
// on SDL's OpenGL renderer (Mesa's software rasteriser under xvfb), and a
// frame drawn through Direct3D reaches the X server's framebuffer.

#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/support/Xvfb.h"

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/Graphics.h"

#include <gtest/gtest.h>

namespace Kova::Test {
namespace {

constexpr int Width = 160, Height = 120;

void ThreeDFramesReachTheScreen()
{
    TempFolder folder("kova-3d-screen");
    ScopedEnv config("XDG_CONFIG_HOME", folder.Folder("config"));
    FakeDisplayHost host;
    host.settings.width = Width;
    host.settings.height = Height;
    host.settings.colourDepth = 32;
    host.settings.prefer3D = true;
    host.settingsKey = "Kova\\OnScreen3D";
    host.library = LoadLibraryA(Platform::DirectDrawLibraryName);
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "OnScreen3DTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "OnScreen3DTest", "3d frames", WS_POPUP | WS_VISIBLE, 40, 30, Width, Height,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DDInterface display(&host);
    host.display = &display;
    ScopedImageHost scope(&host);
    ASSERT_EQ(display.Init(window, true), DDInterface::RESULT_OK) << display.lastError;

    // The hardware test passed without reservations on the OpenGL renderer.
    const Platform::RendererIdentity identity = Platform::GetRendererIdentity();
    EXPECT_EQ(identity.name, "opengl") << identity.description;
    ASSERT_NE(display.d3dTester, nullptr);
    EXPECT_EQ(display.d3dTester->failureReason, "");
    EXPECT_EQ(display.d3dTester->warning, "");
    EXPECT_TRUE(display.d3dTester->measuredNow);
    EXPECT_EQ(host.freshResults, 1);
    ASSERT_TRUE(display.is3D);

    DDImage* screen = display.GetScreenImage();
    ASSERT_TRUE(screen->Uses3D());
    Graphics g(screen);
    g.SetColor(Color(0, 0, 255));
    g.FillRect(0, 0, Width, Height);
    auto red = FlatImage(&display, 30, 10, 0xFFFF0000);
    g.DrawImage(red.get(), 20, 20);
    auto grey = FlatImage(&display, 10, 10, 0xFF404040);
    grey->textureFlags = D3DInterface::TextureNo565;
    g.SetDrawMode(DrawMode::Additive);
    g.DrawImage(grey.get(), 100, 80);
    g.SetDrawMode(DrawMode::Normal);
    // A quarter turn about the image's centre stands it on end.
    g.DrawImageRotated(red.get(), 100.0f, 20.0f, 1.5707963f);
    ASSERT_TRUE(display.Redraw()) << display.lastError;

    EXPECT_TRUE(ScreenShows(window, 5, 5, 0x0000FF));
    EXPECT_TRUE(ScreenShows(window, 20, 20, 0xFF0000));
    EXPECT_TRUE(ScreenShows(window, 49, 29, 0xFF0000));
    EXPECT_TRUE(ScreenShows(window, 50, 20, 0x0000FF));
    EXPECT_TRUE(ScreenShows(window, 105, 85, 0x4040FF));
    EXPECT_TRUE(ScreenShows(window, 115, 12, 0xFF0000));
    EXPECT_TRUE(ScreenShows(window, 102, 25, 0x0000FF));
    EXPECT_TRUE(D3DInterface::last3DError.empty()) << D3DInterface::last3DError;

    display.Cleanup();
    DestroyWindow(window);
    FreeLibrary(host.library);
}

TEST(D3DOnScreenTest, ThreeDFramesReachTheScreen)
{
    XvfbOptions options;
    options.width = 640;
    options.height = 480;
    options.framebuffer = true;
    RunUnderXvfb(ThreeDFramesReachTheScreen, options);
}

} // namespace
} // namespace Kova::Test
