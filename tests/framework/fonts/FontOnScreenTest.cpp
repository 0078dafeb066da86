// A line of text in each kind of font reaches a real X window: an image font
// blitted into the screen image and a system font drawn by GDI on the
// screen's surface. The check reads the X server's own framebuffer and finds
// the text's pixels where the fonts' metrics put them.

#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/fonts/FontTestSupport.h"
// The display host stand-in is header-only.
#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/support/Xvfb.h"

#include "platform/DirectDraw.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Kova::Test {
namespace {

constexpr int WindowX = 30, WindowY = 20, Width = 320, Height = 120;

// The client area as the screen shows it, once the window system has caught up
// and the row of `probe` is no longer the background.
std::unique_ptr<MemoryImage> ScreenOf(HWND window, int probeX, int probeY)
{
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::unique_ptr<MemoryImage> shot;
    WaitForScreen([&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        const Framebuffer screen;
        if (!screen.Valid())
            return false;
        shot = DrawPicture(Width, Height, [&](int x, int y) {
            return 0xFF000000u | screen.Pixel(origin.x + x, origin.y + y);
        });
        return PixelAt(*shot, probeX, probeY) != PixelAt(*shot, 0, 0);
    });
    return shot;
}

// The part of the band of rows [top, bottom) that differs from the background.
Rect InkIn(MemoryImage& shot, std::uint32_t background, int top, int bottom)
{
    auto band = DrawPicture(Width, bottom - top, [&](int x, int y) { return PixelAt(shot, x, top + y); });
    Rect area = ChangedArea(*band, background);
    if (area.width > 0)
        area.y += top;
    return area;
}

void TextInEachFontKindReachesTheScreen()
{
    TempFolder folder("kova-fontscreen");
    FakeFontHost fonts;
    // Glyphs are 6 by 12 blocks with a one-pixel clear border.
    fonts.AddImage("glyphs.png", DrawPicture(60, 12, [](int x, int y) {
                       const int gx = x % 6;
                       return gx == 0 || gx == 5 || y == 0 || y == 11 ? 0x00000000u : 0xFFFFFFFFu;
                   }));
    const std::string description = WriteTextFile(
        folder, "font.txt",
        "CreateHorzSpanRectList Cells (0 0 0 12) (6 6 6 6 6 6 6 6 6 6);\n"
        "CreateLayer Main; LayerSetImage Main 'glyphs.png';\n"
        "LayerSetImageMap Main ('S' 'c' 'r' 'e' 'n' 't' 'x' 'o' 'I' 'm') Cells;\n"
        "LayerSetCharWidths Main ('S' 'c' 'r' 'e' 'n' 't' 'x' 'o' 'I' 'm' ' ') (7 7 7 7 7 7 7 7 7 7 5);\n"
        "LayerSetAscent Main 10;\n");
    ImageFont imageFont(&fonts, description);
    ASSERT_TRUE(imageFont.fontData->loaded);
    auto sysFont = SysFont::SysFontStyled("Arial", 14, false, false, false);

    FakeDisplayHost host;
    host.settings.width = Width;
    host.settings.height = Height;
    host.settings.colourDepth = 32;
    host.library = LoadLibraryA(Platform::DirectDrawLibraryName);
    ScopedFontHost fontScope(&fonts);
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "FontOnScreenTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "FontOnScreenTest", "fonts", WS_POPUP | WS_VISIBLE, WindowX, WindowY, Width,
                                  Height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DDInterface display(&host);
    host.display = &display;
    ASSERT_EQ(display.Init(window, true), DDInterface::RESULT_OK) << display.lastError;

    DDImage* screen = display.GetScreenImage();
    screen->FillRect(Rect(0, 0, Width, Height), Color(255, 255, 255), DrawMode::Normal);
    Graphics g(screen);
    const std::string imageLine = "Screen text";
    const std::string sysLine = "System font on screen";
    constexpr int ImageX = 12, ImageY = 30, SysX = 14, SysY = 85;
    g.SetFont(&imageFont);
    g.SetColor(Color(200, 0, 0));
    g.DrawString(imageLine, ImageX, ImageY);
    g.SetFont(sysFont.get());
    g.SetColor(Color(0, 0, 160));
    g.DrawString(sysLine, SysX, SysY);
    ASSERT_TRUE(display.Redraw());

    const auto shot = ScreenOf(window, ImageX + 3, ImageY - 5);
    ASSERT_NE(shot, nullptr) << "no framebuffer";
    const std::uint32_t background = PixelAt(*shot, 0, 0);

    // The image font: one block per character, from the baseline minus the ascent.
    const Rect imageInk = InkIn(*shot, background, 0, 60);
    EXPECT_EQ(imageInk.x, ImageX + 1);
    EXPECT_EQ(imageInk.y, ImageY - 10 + 1);
    EXPECT_EQ(imageInk.height, 10);
    EXPECT_EQ(imageInk.x + imageInk.width, ImageX + imageFont.StringWidth(imageLine) - 7 + 5);
    const std::uint32_t block = PixelAt(*shot, ImageX + 3, ImageY - 5);
    EXPECT_GT((block >> 16) & 0xFF, 150u) << std::hex << block;
    EXPECT_LT((block >> 8) & 0xFF, 40u) << std::hex << block;

    // The system font: inside its cell, which GDI starts one row below the software path's.
    const Rect sysInk = InkIn(*shot, background, 60, Height);
    ASSERT_GT(sysInk.width, 0) << "the system font's line is blank";
    const int cellTop = SysY - sysFont->GetAscent() + 1;
    EXPECT_GE(sysInk.x, SysX);
    EXPECT_LE(sysInk.x, SysX + 3);
    EXPECT_LE(sysInk.x + sysInk.width, SysX + sysFont->StringWidth(sysLine));
    EXPECT_GE(sysInk.x + sysInk.width, SysX + sysFont->StringWidth(sysLine) - 4);
    EXPECT_GE(sysInk.y, cellTop);
    EXPECT_LE(sysInk.y, cellTop + 4);
    EXPECT_LE(sysInk.y + sysInk.height, cellTop + sysFont->GetHeight());
    EXPECT_GE(sysInk.y + sysInk.height, SysY + 1); // "y" reaches below the baseline
    int darkBlue = 0;
    for (int y = sysInk.y; y < sysInk.y + sysInk.height; ++y)
        for (int x = sysInk.x; x < sysInk.x + sysInk.width; ++x)
            if (NearRgb(PixelAt(*shot, x, y), 0x0000A0, 12))
                ++darkBlue;
    EXPECT_GT(darkBlue, 30);

    display.Cleanup();
    DestroyWindow(window);
    FreeLibrary(host.library);
}

TEST(FontOnScreenTest, TextInEachFontKindReachesTheScreen)
{
    XvfbOptions options;
    options.width = 640;
    options.height = 480;
    options.framebuffer = true;
    RunUnderXvfb(TextInEachFontKindReachesTheScreen, options);
}

} // namespace
} // namespace Kova::Test
