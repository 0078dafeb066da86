// A real window on a real (virtual) X display: the test starts itself again
// under xvfb-run when that is installed, and skips otherwise.

#include <gtest/gtest.h>

#include "platform/Window.h"

#include <dlfcn.h>

// Xlib's macros (None, Bool, Status...) must come after everything else.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kChildFlag = "KOVA_XVFB_CHILD";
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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

// Xlib is reached through the library SDL itself loads, so the test needs no
// extra link.
struct Xlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F Get(const char* name) const
    {
        return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
    ~Xlib()
    {
        if (library != nullptr)
            dlclose(library);
    }
};

bool ScreenPosition(const Xlib& x, Display* display, Window window, int* left, int* top)
{
    auto sync = x.Get<int (*)(Display*, Bool)>("XSync");
    auto translate =
        x.Get<Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*)>("XTranslateCoordinates");
    auto root = x.Get<Window (*)(Display*)>("XDefaultRootWindow");
    if (sync == nullptr || translate == nullptr || root == nullptr)
        return false;
    sync(display, False);
    Window child = 0;
    return translate(display, window, root(display), 0, 0, left, top, &child) != 0;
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
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    Xlib x;
    ASSERT_NE(x.library, nullptr);

    // Without a window manager the client area sits exactly at the client origin.
    int left = 0;
    int top = 0;
    EXPECT_TRUE(PumpUntil([&] { return ScreenPosition(x, display, xwindow, &left, &top) && left == 103 && top == 106; }))
        << left << "," << top;
    EXPECT_TRUE(PumpUntil([&] { return Seen(WM_PAINT); }));

    ASSERT_TRUE(MoveWindow(window, 200, 150, ow, oh, FALSE));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPosition(x, display, xwindow, &left, &top) && left == 203 && top == 176; }))
        << left << "," << top;
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 150);

    // What a window manager sends when its close button is pressed.
    auto intern = x.Get<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    auto sendEvent = x.Get<Status (*)(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
    auto flush = x.Get<int (*)(Display*)>("XFlush");
    ASSERT_TRUE(intern != nullptr && sendEvent != nullptr && flush != nullptr);
    XEvent close;
    std::memset(&close, 0, sizeof close);
    close.xclient.type = ClientMessage;
    close.xclient.window = xwindow;
    close.xclient.message_type = intern(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(intern(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    gSeen.clear();
    ASSERT_NE(sendEvent(display, xwindow, False, NoEventMask, &close), 0);
    flush(display);
    EXPECT_TRUE(PumpUntil([&] { return Seen(WM_DESTROY); }));
    EXPECT_TRUE(Seen(WM_SYSCOMMAND));
    EXPECT_TRUE(Seen(WM_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST(WindowXvfb, ARealWindowIsPlacedMovedAndClosed)
{
    if (std::getenv(kChildFlag) != nullptr) {
        RunOnRealDisplay();
        return;
    }
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    // SDL's X11 back-end leaves a D-Bus buffer behind at exit; it is not ours.
    char suppressions[] = "/tmp/xvfb-test-lsan-XXXXXX";
    const int fd = mkstemp(suppressions);
    ASSERT_GE(fd, 0);
    const std::string rules = "leak:libdbus-1.so\nleak:libX11.so\n";
    ASSERT_EQ(write(fd, rules.data(), rules.size()), static_cast<ssize_t>(rules.size()));
    close(fd);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(kChildFlag, "1", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const std::string lsan = std::string("suppressions=") + suppressions;
        setenv("LSAN_OPTIONS", lsan.c_str(), 1);
        const std::string filter = "--gtest_filter=WindowXvfb.ARealWindowIsPlacedMovedAndClosed";
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self, filter};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        alarm(120);
        execvp("xvfb-run", argv.data());
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    unlink(suppressions);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run on the virtual display failed (its output is above)";
}

} // namespace
