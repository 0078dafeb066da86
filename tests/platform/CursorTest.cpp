#include "platform/Cursor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Platform::EnsureVideo()); }
    void TearDown() override
    {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        while (ShowCursor(TRUE) < 0) {
        }
        while (ShowCursor(FALSE) >= 0) {
        }
        ShowCursor(TRUE);
    }
};

TEST_F(CursorTest, SystemCursorsAreSharedHandles)
{
    const char* ids[] = {IDC_ARROW, IDC_HAND,   IDC_IBEAM,  IDC_NO,     IDC_SIZEALL, IDC_SIZENESW,
                         IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_WAIT};
    std::vector<HCURSOR> seen;
    for (const char* id : ids) {
        HCURSOR cursor = LoadCursorA(nullptr, id);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(LoadCursorA(nullptr, id), cursor);
        for (HCURSOR other : seen)
            EXPECT_NE(other, cursor);
        seen.push_back(cursor);
        Platform::CursorInfo info;
        ASSERT_TRUE(Platform::GetCursorInfoForTesting(cursor, &info));
        EXPECT_TRUE(info.system);
        EXPECT_EQ(info.resourceId, static_cast<int>(reinterpret_cast<std::uintptr_t>(id)));
        EXPECT_TRUE(DestroyCursor(cursor)); // shared: stays
        EXPECT_TRUE(Platform::GetCursorInfoForTesting(cursor, &info));
    }
    EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<const char*>(12345)), nullptr);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "IDI_MAIN_ICON"), nullptr);
}

TEST_F(CursorTest, MonochromeMasksBecomeColourPixels)
{
    // 20 pixels wide: rows are padded to 32 bits (4 bytes). Row 0 holds the
    // four mask combinations in its first four pixels.
    const int width = 20;
    const int height = 3;
    std::vector<unsigned char> andMask(4 * height, 0xFF);
    std::vector<unsigned char> xorMask(4 * height, 0x00);
    andMask[0] = 0x3F; // pixels 0, 1: AND 0
    xorMask[0] = 0x50; // pixels 1, 3: XOR 1
    andMask[4 + 2] = 0x0F; // row 1: pixels 16..19 (the high bits of byte 2) black; the rest is padding
    HCURSOR cursor = CreateCursor(nullptr, 11, 9, width, height, andMask.data(), xorMask.data());
    ASSERT_NE(cursor, nullptr);
    Platform::CursorInfo info;
    ASSERT_TRUE(Platform::GetCursorInfoForTesting(cursor, &info));
    EXPECT_FALSE(info.system);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    EXPECT_EQ(info.hotX, 11);
    EXPECT_EQ(info.hotY, height - 1); // a hot spot outside the cursor is pulled in
    ASSERT_EQ(info.pixels.size(), static_cast<std::size_t>(width * height));
    EXPECT_EQ(info.pixels[0], 0xFF000000u); // AND 0, XOR 0: black
    EXPECT_EQ(info.pixels[1], 0xFFFFFFFFu); // AND 0, XOR 1: white
    EXPECT_EQ(info.pixels[2], 0x00000000u); // AND 1, XOR 0: transparent
    EXPECT_EQ(info.pixels[3], 0xFF000000u); // AND 1, XOR 1: inverted, drawn black
    EXPECT_EQ(info.pixels[width + 15], 0x00000000u);
    for (int x = 16; x < 20; ++x)
        EXPECT_EQ(info.pixels[width + x], 0xFF000000u) << x;

    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 32, andMask.data(), xorMask.data()), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 300, 32, andMask.data(), xorMask.data()), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 16, 1, nullptr, xorMask.data()), nullptr);
}

TEST_F(CursorTest, ColourCursorsKeepTheirPixelsAndHotSpot)
{
    const std::uint32_t pixels[] = {0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0xFF0000FFu};
    HCURSOR cursor = Platform::CreateCursorFromPixels(pixels, 2, 2, 1, 1);
    ASSERT_NE(cursor, nullptr);
    Platform::CursorInfo info;
    ASSERT_TRUE(Platform::GetCursorInfoForTesting(cursor, &info));
    EXPECT_EQ(info.pixels, std::vector<std::uint32_t>(pixels, pixels + 4));
    EXPECT_EQ(info.hotX, 1);
    EXPECT_EQ(info.hotY, 1);
    EXPECT_EQ(Platform::CreateCursorFromPixels(pixels, 0, 2, 0, 0), nullptr);
    EXPECT_EQ(Platform::CreateCursorFromPixels(nullptr, 2, 2, 0, 0), nullptr);

    // A destroyed current cursor falls back to the default arrow, still shown.
    SetCursor(cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_TRUE(Platform::IsCursorShown());
}

TEST_F(CursorTest, SetCursorAndTheDisplayCountDecideVisibility)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_TRUE(Platform::IsCursorShown());
    EXPECT_EQ(SetCursor(nullptr), hand);
    EXPECT_FALSE(Platform::IsCursorShown());
    SetCursor(arrow);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(Platform::IsCursorShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(Platform::IsCursorShown());

    // Another thread may choose the cursor; it takes effect at the next pump.
    std::thread([hand] { SetCursor(hand); }).join();
    EXPECT_EQ(GetCursor(), hand);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_TRUE(ClipCursor(nullptr));
}

TEST_F(CursorTest, PositionIsReadableFromAnyThread)
{
    ASSERT_TRUE(SetCursorPos(321, 123));
    POINT point;
    std::thread([&point] { GetCursorPos(&point); }).join();
    EXPECT_EQ(point.x, 321);
    EXPECT_EQ(point.y, 123);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(CursorTest, TheClassCursorIsSetOverTheClientArea)
{
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefaultProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = "CursorTestClass";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "CursorTestClass", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    ShowWindow(window, SW_SHOW);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(Platform::GetSDLWindow(window));
    e.motion.x = 10;
    e.motion.y = 10;
    SDL_PushEvent(&e);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
    DestroyWindow(window);
}

} // namespace
