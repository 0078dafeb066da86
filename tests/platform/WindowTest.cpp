#include "platform/SystemMetrics.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen> gSeen;
DWORD gProcThread = 0;
LRESULT gCreateResult = 0;
bool gSwallowClose = false;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    gSeen.push_back(Seen{window, message, wParam, lParam});
    gProcThread = GetCurrentThreadId();
    if (message == WM_CREATE)
        return gCreateResult;
    if (message == WM_CLOSE && gSwallowClose)
        return 0;
    if (message == WM_USER + 7)
        return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterTestClass()
{
    static const bool registered = [] {
        WNDCLASSA windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "WindowTestClass";
        return RegisterClassA(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
}

std::vector<UINT> MessagesOf(HWND window)
{
    std::vector<UINT> ids;
    for (const Seen& s : gSeen)
        if (s.window == window)
            ids.push_back(s.message);
    return ids;
}

const Seen* Find(HWND window, UINT message)
{
    for (const Seen& s : gSeen)
        if (s.window == window && s.message == message)
            return &s;
    return nullptr;
}

int Count(UINT message)
{
    return static_cast<int>(std::count_if(gSeen.begin(), gSeen.end(), [&](const Seen& s) { return s.message == message; }));
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

constexpr DWORD kMainStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::EnsureVideo());
        RegisterTestClass();
        tick_ = 1000000;
        Platform::SetTickSource([this] { return tick_.load(); });
        gSeen.clear();
        gCreateResult = 0;
        gSwallowClose = false;
    }

    void TearDown() override
    {
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        Pump();
        Platform::SetTickSource({});
        Platform::SetScreenGeometryForTesting(nullptr);
    }

    HWND Make(DWORD style, int x, int y, int w, int h, DWORD exStyle = 0)
    {
        HWND window = CreateWindowExA(exStyle, "WindowTestClass", "Test", style, x, y, w, h, nullptr, nullptr,
                                      nullptr, nullptr);
        if (window != nullptr)
            windows_.push_back(window);
        return window;
    }

    std::atomic<DWORD> tick_{0};
    std::vector<HWND> windows_;
};

TEST_F(WindowTest, AdjustWindowRectAddsTheNotionalFrame)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT expected;
    } cases[] = {
        {kMainStyle, 0, {-3, -26, 803, 603}},
        {WS_POPUP | WS_VISIBLE, 0, {0, 0, 800, 600}},
        {WS_OVERLAPPEDWINDOW, 0, {-4, -27, 804, 604}},
        {WS_POPUP | WS_BORDER, 0, {-1, -1, 801, 601}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {-2, -2, 802, 602}},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 800, 600};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.style;
    }
}

TEST_F(WindowTest, CreationSendsCreateSizeAndMoveAndBuildsAHiddenSdlWindow)
{
    RECT outer{0, 0, 320, 200};
    AdjustWindowRect(&outer, kMainStyle, FALSE);
    HWND w = Make(kMainStyle, 100, 50, outer.right - outer.left, outer.bottom - outer.top);
    ASSERT_NE(w, nullptr);
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(MessagesOf(w), expected);
    EXPECT_EQ(Find(w, WM_SIZE)->lParam, MAKELPARAM(320, 200));
    EXPECT_EQ(Find(w, WM_MOVE)->lParam, MAKELPARAM(103, 76));

    RECT client;
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 103);
    EXPECT_EQ(origin.y, 76);

    SDL_Window* sdl = Platform::GetSDLWindow(w);
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(Platform::WindowFromSDLWindow(sdl), w);
    int sx = 0, sy = 0, sw = 0, sh = 0;
    SDL_GetWindowPosition(sdl, &sx, &sy);
    SDL_GetWindowSize(sdl, &sw, &sh);
    EXPECT_EQ(sx, 103);
    EXPECT_EQ(sy, 76);
    EXPECT_EQ(sw, 320);
    EXPECT_EQ(sh, 200);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowTest, CreateResultOfMinusOneCancelsTheWindow)
{
    gCreateResult = -1;
    EXPECT_EQ(Make(kMainStyle, 0, 0, 100, 100), nullptr);
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, CentredPlacementFollowsTheWorkAreaArithmetic)
{
    Platform::ScreenGeometry geometry;
    geometry.width = 1280;
    geometry.height = 1024;
    geometry.workArea = RECT{0, 0, 1280, 994};
    Platform::SetScreenGeometryForTesting(&geometry);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 994 - GetSystemMetrics(SM_CYCAPTION));

    RECT outer{0, 0, 800, 600};
    AdjustWindowRect(&outer, kMainStyle, FALSE);
    const int ow = outer.right - outer.left;
    const int oh = outer.bottom - outer.top;
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    HWND w = Make(kMainStyle, 64, 64, ow, oh);
    ASSERT_NE(w, nullptr);
    const int x = work.left + (work.right - work.left - ow) / 2;
    const int y = work.top + static_cast<int>(0.382 * (work.bottom - work.top - oh));
    gSeen.clear();
    ASSERT_TRUE(MoveWindow(w, x, y, ow, oh, FALSE));
    const std::vector<UINT> expected{WM_MOVE};
    EXPECT_EQ(MessagesOf(w), expected); // same size: no WM_SIZE, and no activation
    EXPECT_EQ(Find(w, WM_MOVE)->lParam, MAKELPARAM(x + 3, y + 26));

    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 237);
    EXPECT_EQ(r.top, 139);
    EXPECT_EQ(r.right - r.left, ow);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 237);
    EXPECT_EQ(placement.rcNormalPosition.top, 139);
    int sx = 0, sy = 0;
    SDL_GetWindowPosition(Platform::GetSDLWindow(w), &sx, &sy);
    EXPECT_EQ(sx, 240);
    EXPECT_EQ(sy, 165);
}

TEST_F(WindowTest, ShowingActivatesAndMinimisingDeactivates)
{
    HWND hidden = Make(0, 0, 0, 0, 0);
    HWND main = Make(kMainStyle, 10, 10, 200, 100);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Platform::GetSDLWindow(hidden) != nullptr, true); // made on demand
    gSeen.clear();

    EXPECT_FALSE(ShowWindow(main, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    ASSERT_NE(Find(hidden, WM_ACTIVATEAPP), nullptr);
    EXPECT_EQ(Find(hidden, WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(TRUE));
    const std::vector<UINT> shown{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS};
    EXPECT_EQ(MessagesOf(main), shown);
    EXPECT_EQ(LOWORD(Find(main, WM_ACTIVATE)->wParam), WA_ACTIVE);

    gSeen.clear();
    EXPECT_TRUE(ShowWindow(main, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(main));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    const std::vector<UINT> minimised{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SIZE};
    EXPECT_EQ(MessagesOf(main), minimised);
    EXPECT_EQ(Find(main, WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(Find(main, WM_SIZE)->wParam, SIZE_MINIMIZED);
    WINDOWPLACEMENT placement;
    GetWindowPlacement(main, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));

    gSeen.clear();
    ShowWindow(main, SW_RESTORE);
    EXPECT_FALSE(IsIconic(main));
    ASSERT_NE(Find(main, WM_SIZE), nullptr);
    EXPECT_EQ(Find(main, WM_SIZE)->wParam, SIZE_RESTORED);
    EXPECT_EQ(Find(main, WM_SIZE)->lParam, MAKELPARAM(194, 71));
    EXPECT_EQ(GetActiveWindow(), main);

    gSeen.clear();
    ShowWindow(main, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_NE(Find(main, WM_ACTIVATEAPP), nullptr);
}

TEST_F(WindowTest, SdlWindowEventsBecomeWindowMessages)
{
    HWND w = Make(kMainStyle, 10, 10, 206, 129);
    ShowWindow(w, SW_SHOW);
    SDL_Window* sdl = Platform::GetSDLWindow(w);
    ASSERT_NE(sdl, nullptr);
    const Uint32 id = SDL_GetWindowID(sdl);
    Pump();

    auto push = [id](Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };

    struct Step {
        Uint8 event;
        int a, b;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } steps[] = {
        {SDL_WINDOWEVENT_MOVED, 300, 200, WM_MOVE, 0, MAKELPARAM(300, 200)},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
        {SDL_WINDOWEVENT_MINIMIZED, 0, 0, WM_SIZE, SIZE_MINIMIZED, 0},
        {SDL_WINDOWEVENT_RESTORED, 0, 0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, WM_ACTIVATEAPP, TRUE, 0},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, WM_ACTIVATEAPP, FALSE, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, WM_ACTIVATEAPP, TRUE, 0},
    };
    for (const Step& step : steps) {
        gSeen.clear();
        push(step.event, step.a, step.b);
        Pump();
        const Seen* seen = Find(w, step.message);
        ASSERT_NE(seen, nullptr) << int(step.event);
        EXPECT_EQ(seen->wParam, step.wParam) << int(step.event);
        EXPECT_EQ(seen->lParam, step.lParam) << int(step.event);
    }
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 297);
    EXPECT_EQ(r.top, 174);
    EXPECT_EQ(r.right - r.left, 646);

    // An exposed window gets one WM_PAINT, after the other messages.
    gSeen.clear();
    push(SDL_WINDOWEVENT_EXPOSED);
    PostMessageA(w, WM_USER, 0, 0);
    Pump();
    const std::vector<UINT> painted{WM_USER, WM_PAINT};
    EXPECT_EQ(MessagesOf(w), painted);
}

TEST_F(WindowTest, CloseButtonAndAltF4GoThroughTheSystemCommand)
{
    HWND w = Make(kMainStyle, 0, 0, 100, 100);
    ShowWindow(w, SW_SHOW);
    Pump();
    gSwallowClose = true;
    gSeen.clear();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Platform::GetSDLWindow(w));
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    Pump();
    const std::vector<UINT> closing{WM_SYSCOMMAND, WM_CLOSE};
    EXPECT_EQ(MessagesOf(w), closing);
    EXPECT_EQ(Find(w, WM_SYSCOMMAND)->wParam, SC_CLOSE);
    EXPECT_TRUE(IsWindow(w)); // the procedure kept it

    // Alt+F4 reaches the default procedure, which closes the window.
    gSwallowClose = false;
    gSeen.clear();
    DefWindowProcA(w, WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN_BIT | 1);
    EXPECT_FALSE(IsWindow(w));
    const std::vector<UINT> destroyed{WM_SYSCOMMAND, WM_CLOSE, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP,
                                      WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(MessagesOf(w), destroyed);
    EXPECT_EQ(Platform::GetSDLWindow(w), nullptr);
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
}

TEST_F(WindowTest, TimersFollowTheTickClockOneAtATime)
{
    HWND w = Make(kMainStyle, 0, 0, 100, 100);
    Pump();
    EXPECT_EQ(SetTimer(w, 100, 10, nullptr), 100u);
    gSeen.clear();
    tick_ += 9;
    Pump();
    EXPECT_EQ(Count(WM_TIMER), 0);
    tick_ += 1;
    Pump();
    ASSERT_EQ(Count(WM_TIMER), 1);
    EXPECT_EQ(Find(w, WM_TIMER)->wParam, 100u);

    // A stall gives one WM_TIMER, not a burst, and the next is a period later.
    gSeen.clear();
    tick_ += 500;
    Pump();
    EXPECT_EQ(Count(WM_TIMER), 1);
    tick_ += 9;
    Pump();
    EXPECT_EQ(Count(WM_TIMER), 1);

    // Posted messages come before the timer.
    gSeen.clear();
    tick_ += 10;
    PostMessageA(w, WM_USER, 1, 2);
    Pump();
    const std::vector<UINT> order{WM_USER, WM_TIMER};
    EXPECT_EQ(MessagesOf(w), order);

    EXPECT_TRUE(KillTimer(w, 100));
    EXPECT_FALSE(KillTimer(w, 100));
    gSeen.clear();
    tick_ += 100;
    Pump();
    EXPECT_EQ(Count(WM_TIMER), 0);
}

// The tick count wraps every 49.7 days and turns negative read as signed at
// 2^31; timers must keep their period across both.
TEST_F(WindowTest, TimersKeepTheirPeriodAcrossTheTickWrap)
{
    HWND w = Make(kMainStyle, 0, 0, 100, 100);
    Pump();
    for (const DWORD start : {0x7FFFFFFFu - 25u, 0xFFFFFFFFu - 25u}) {
        tick_ = start;
        ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
        gSeen.clear();
        std::vector<DWORD> fired; // milliseconds after the start
        for (DWORD ms = 1; ms <= 60; ++ms) {
            tick_ = start + ms;
            const int before = Count(WM_TIMER);
            Pump();
            if (Count(WM_TIMER) != before)
                fired.push_back(ms);
        }
        EXPECT_EQ(fired, (std::vector<DWORD>{10, 20, 30, 40, 50, 60})) << std::hex << start;
        EXPECT_TRUE(KillTimer(w, 7));
    }
}

TEST_F(WindowTest, TheEarliestDueTimerComesFirstAcrossTheTickWrap)
{
    HWND w = Make(kMainStyle, 0, 0, 100, 100);
    Pump();
    // Timer 1 falls due 16 ms before the wrap, timer 2 5 ms after it.
    tick_ = 0xFFFFFFFFu - 31u;
    ASSERT_EQ(SetTimer(w, 2, 37, nullptr), 2u);
    ASSERT_EQ(SetTimer(w, 1, 16, nullptr), 1u);
    gSeen.clear();
    tick_ = 0xFFFFFFFFu - 16u;
    Pump();
    tick_ = 4;
    Pump();
    ASSERT_EQ(Count(WM_TIMER), 1);
    EXPECT_EQ(gSeen[0].wParam, 1u);

    // Both overdue: the one due first (before the wrap) is taken first.
    KillTimer(w, 1);
    KillTimer(w, 2);
    tick_ = 0xFFFFFFFFu - 31u;
    SetTimer(w, 2, 37, nullptr);
    SetTimer(w, 1, 16, nullptr);
    gSeen.clear();
    tick_ = 16;
    MSG msg;
    std::vector<WPARAM> order;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        order.push_back(msg.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2}));
    KillTimer(w, 1);
    KillTimer(w, 2);
}

std::atomic<int> gTimerProcCalls{0};
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++gTimerProcCalls;
}

TEST_F(WindowTest, TimerProceduresRunOnlyForLiveTimers)
{
    gTimerProcCalls = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
    ASSERT_NE(id, 0u);
    tick_ += 10;
    Pump();
    EXPECT_EQ(gTimerProcCalls.load(), 1);
    KillTimer(nullptr, id);

    // A posted WM_TIMER naming code to run is not obeyed.
    MSG forged;
    forged.message = WM_TIMER;
    forged.wParam = id;
    forged.lParam = reinterpret_cast<LPARAM>(&CountingTimerProc);
    DispatchMessageA(&forged);
    EXPECT_EQ(gTimerProcCalls.load(), 1);
}

TEST_F(WindowTest, RegisteredMessagesShareProcessWideIds)
{
    const UINT a = RegisterWindowMessageA("NotifyWindowTest");
    const UINT b = RegisterWindowMessageA("notifywindowtest");
    const UINT c = RegisterWindowMessageA("OtherWindowTest");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
    EXPECT_EQ(Platform::RegisteredMessageName(a), "NotifyWindowTest");
    EXPECT_EQ(Platform::RegisteredMessageName(0xBFFF), "");

    // A broadcast reaches every top-level window.
    HWND one = Make(WS_POPUP, 0, 0, 10, 10);
    HWND two = Make(WS_POPUP, 0, 0, 10, 10);
    gSeen.clear();
    EXPECT_TRUE(PostMessageA(HWND_BROADCAST, a, 5, 6));
    Pump();
    EXPECT_NE(Find(one, a), nullptr);
    EXPECT_NE(Find(two, a), nullptr);
}

TEST_F(WindowTest, OtherThreadsPostAndSendThroughTheOwnersPump)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    Pump();
    gSeen.clear();
    const DWORD mainThread = GetCurrentThreadId();
    LRESULT sent = 0;
    std::thread other([&] {
        PostMessageA(w, WM_USER + 1, 11, 12);
        sent = SendMessageA(w, WM_USER + 7, 21, 0);
    });
    MSG msg;
    bool gotPost = false;
    while (!gotPost && GetMessageA(&msg, nullptr, 0, 0)) {
        gotPost = msg.message == WM_USER + 1;
        DispatchMessageA(&msg);
    }
    // The sent message is delivered inside this thread's next pump.
    while (Find(w, WM_USER + 7) == nullptr) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        std::this_thread::yield();
    }
    other.join();
    EXPECT_EQ(sent, 42);
    EXPECT_EQ(gProcThread, mainThread);

    PostQuitMessage(3);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);

    // Another thread may not destroy the window.
    BOOL destroyed = TRUE;
    std::thread([&] { destroyed = DestroyWindow(w); }).join();
    EXPECT_FALSE(destroyed);
}

TEST_F(WindowTest, WindowDataAndStylesRoundTrip)
{
    HWND w = Make(kMainStyle, 0, 0, 100, 100);
    int app = 0;
    EXPECT_EQ(SetWindowLongPtrA(w, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&app)), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&app));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)), kMainStyle);
    EXPECT_EQ(GetWindowLongPtrA(nullptr, GWL_USERDATA), 0);

    gSeen.clear();
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_FALSE(IsWindowEnabled(w));
    ASSERT_NE(Find(w, WM_ENABLE), nullptr);
    EXPECT_EQ(Find(w, WM_ENABLE)->wParam, static_cast<WPARAM>(FALSE));
    EXPECT_TRUE(EnableWindow(w, TRUE));

    SetWindowTextA(w, "Caf\xe9");
    char title[16];
    EXPECT_EQ(GetWindowTextA(w, title, sizeof title), 4);
    EXPECT_STREQ(SDL_GetWindowTitle(Platform::GetSDLWindow(w)), "Caf\xc3\xa9");
}

} // namespace
