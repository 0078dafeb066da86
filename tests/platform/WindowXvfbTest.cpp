// A real window on a real (virtual) X display.

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "tests/support/TimeScale.h"
#include "tests/support/Xvfb.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kMainStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

std::vector<UINT> gSeen;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    gSeen.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Seen(UINT message)
{
    for (UINT m : gSeen)
        if (m == message)
            return true;
    return false;
}

template <class Predicate>
bool PumpUntil(Predicate done)
{
    const auto deadline = std::chrono::steady_clock::now() + Kova::Test::Scaled(std::chrono::seconds(10));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void RunOnRealDisplay()
{
    ASSERT_TRUE(Platform::EnsureVideo());
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    WNDCLASSA windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "MainWindow";
    ASSERT_NE(RegisterClassA(&windowClass), 0);

    RECT outer{0, 0, 320, 240};
    AdjustWindowRect(&outer, kMainStyle, FALSE);
    const int ow = outer.right - outer.left;
    const int oh = outer.bottom - outer.top;
    HWND window = CreateWindowExA(0, "MainWindow", "Real", kMainStyle, 64, 64, ow, oh, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(window, 100, 80, ow, oh, FALSE));
    ShowWindow(window, SW_SHOW);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(Platform::GetSDLWindow(window), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    const unsigned long xwindow = info.info.x11.window;
    const Kova::Test::XDisplay x;
    ASSERT_TRUE(x.Open());

    // Without a window manager the client area sits exactly at the client origin.
    int left = 0;
    int top = 0;
    EXPECT_TRUE(PumpUntil([&] { return x.ScreenPosition(xwindow, &left, &top) && left == 103 && top == 106; }))
        << left << "," << top;
    EXPECT_TRUE(PumpUntil([&] { return Seen(WM_PAINT); }));

    ASSERT_TRUE(MoveWindow(window, 200, 150, ow, oh, FALSE));
    EXPECT_TRUE(PumpUntil([&] { return x.ScreenPosition(xwindow, &left, &top) && left == 203 && top == 176; }))
        << left << "," << top;
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 150);

    // What a window manager sends when its close button is pressed.
    gSeen.clear();
    ASSERT_TRUE(x.SendClose(xwindow));
    EXPECT_TRUE(PumpUntil([&] { return Seen(WM_DESTROY); }));
    EXPECT_TRUE(Seen(WM_SYSCOMMAND));
    EXPECT_TRUE(Seen(WM_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST(WindowXvfb, ARealWindowIsPlacedMovedAndClosed)
{
    Kova::Test::RunUnderXvfb(RunOnRealDisplay);
}

} // namespace
