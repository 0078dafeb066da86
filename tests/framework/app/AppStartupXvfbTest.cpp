// BriskoVelmar end to end on a real (virtual) X display: the window is
// placed, a second start hands over and ends, closing the window ends the
// program cleanly with its settings written, and the next start uses them.
// The test starts itself again under xvfb-run when that is installed, and
// skips otherwise.

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/SystemMetrics.h"
#include "platform/Window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros (None, Bool, Status...) must come after everything else.
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* ChildFlag = "KOVA_APP_XVFB_CHILD";
constexpr const char* ProgramEnv = "KOVA_APP_XVFB_PROGRAM";
constexpr const char* Title = "Brisko Velmar Premor 1.0";
constexpr DWORD WindowedStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr const char* SettingsKey = "SOFTWARE\\Quorin\\BriskoVelmar";

std::string SelfPath()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

// Xlib is reached through the library SDL itself loads, so the test needs no extra link.
class Xlib {
public:
    Xlib() : mLibrary(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        if (auto open = Get<Display* (*)(const char*)>("XOpenDisplay"))
            display = open(nullptr);
    }
    ~Xlib()
    {
        if (display != nullptr)
            Get<int (*)(Display*)>("XCloseDisplay")(display);
        if (mLibrary != nullptr)
            dlclose(mLibrary);
    }
    template <class F>
    F Get(const char* name) const
    {
        return mLibrary != nullptr ? reinterpret_cast<F>(dlsym(mLibrary, name)) : nullptr;
    }

    // The viewable top-level window with the given title; 0 when there is none.
    Window FindWindow(const std::string& title) const
    {
        auto root = Get<Window (*)(Display*)>("XDefaultRootWindow");
        auto query = Get<Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>("XQueryTree");
        auto fetch = Get<Status (*)(Display*, Window, char**)>("XFetchName");
        auto attributes = Get<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
        auto release = Get<int (*)(void*)>("XFree");
        auto sync = Get<int (*)(Display*, Bool)>("XSync");
        sync(display, False);
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!query(display, root(display), &rootReturn, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (fetch(display, children[i], &name) && name != nullptr) {
                XWindowAttributes info;
                if (title == name && attributes(display, children[i], &info) && info.map_state == IsViewable)
                    found = children[i];
                release(name);
            }
        }
        if (children != nullptr)
            release(children);
        return found;
    }

    bool ScreenPosition(Window window, int* left, int* top) const
    {
        auto translate =
            Get<Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*)>("XTranslateCoordinates");
        auto root = Get<Window (*)(Display*)>("XDefaultRootWindow");
        Window child = 0;
        return translate(display, window, root(display), 0, 0, left, top, &child) != 0;
    }

    // What a window manager sends when the close button is pressed.
    bool SendClose(Window window) const
    {
        auto intern = Get<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
        auto send = Get<Status (*)(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
        auto flush = Get<int (*)(Display*)>("XFlush");
        XEvent close;
        std::memset(&close, 0, sizeof close);
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = intern(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(intern(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        const bool sent = send(display, window, False, NoEventMask, &close) != 0;
        flush(display);
        return sent;
    }

    Display* display = nullptr;

private:
    void* mLibrary;
};

// One start of the program in its data folder, its output kept in a log file.
class Program {
public:
    Program(const std::string& path, const std::string& folder, const std::string& log)
    {
        mPid = fork();
        if (mPid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (mPid > 0 && !mExited) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Running()
    {
        if (mExited)
            return false;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mExited = true;
            mStatus = status;
        }
        return !mExited;
    }
    // The exit code, or -1 when it did not end in time or ended by a signal.
    int WaitForExit(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!mExited || !WIFEXITED(mStatus))
            return -1;
        return WEXITSTATUS(mStatus);
    }

private:
    pid_t mPid = -1;
    bool mExited = false;
    int mStatus = 0;
};

template <class Predicate>
bool WaitFor(Predicate done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ReadInt(const std::string& name, int* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE;
    DWORD size = 4;
    BYTE bytes[4] = {};
    const bool ok = RegQueryValueExA(key, name.c_str(), nullptr, &type, bytes, &size) == ERROR_SUCCESS &&
                    type == REG_DWORD && size == 4;
    RegCloseKey(key);
    if (ok)
        *value = static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                  static_cast<std::uint32_t>(bytes[3]) << 24);
    return ok;
}

bool WriteInt(const std::string& name, int value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::uint32_t word = static_cast<std::uint32_t>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                           static_cast<BYTE>(word >> 24)};
    const bool ok = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, bytes, 4) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

std::string ReadLog(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void RunOnRealDisplay()
{
    const std::string program = std::getenv(ProgramEnv);
    const std::string root = std::filesystem::temp_directory_path().string() + "/kova-startup-XXXXXX";
    std::string base = root;
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    const std::string data = base + "/data";
    const std::string runtime = base + "/runtime";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string log = base + "/program.log";

    Xlib x;
    ASSERT_NE(x.display, nullptr) << "no X display";

    // Where the program must put the window: its outer size and the work area.
    RECT outer{0, 0, 800, 600};
    AdjustWindowRect(&outer, WindowedStyle, FALSE);
    const int ow = outer.right - outer.left;
    const int oh = outer.bottom - outer.top;
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const int centredX = work.left + (work.right - work.left - ow) / 2;
    const int centredY = work.top + static_cast<int>(std::trunc(0.382 * (work.bottom - work.top - oh)));

    {
        Program first(program, data, log);
        Window window = 0;
        ASSERT_TRUE(WaitFor([&] { return !first.Running() || (window = x.FindWindow(Title)) != 0; }))
            << ReadLog(log);
        ASSERT_NE(window, 0u) << "the program ended before its window showed:\n" << ReadLog(log);
        // Without a window manager the client area sits exactly at the client origin.
        int left = 0;
        int top = 0;
        EXPECT_TRUE(WaitFor([&] {
            return x.ScreenPosition(window, &left, &top) && left == centredX - outer.left &&
                   top == centredY - outer.top;
        }, std::chrono::seconds(10)))
            << left << "," << top << " expected " << centredX - outer.left << "," << centredY - outer.top;
        int inProgress = 0;
        EXPECT_TRUE(ReadInt("InProgress", &inProgress));
        EXPECT_EQ(inProgress, 1) << "a running program marks its run";

        {
            Program second(program, data, log);
            EXPECT_EQ(second.WaitForExit(std::chrono::seconds(60)), 0) << ReadLog(log);
        }
        EXPECT_TRUE(first.Running()) << "the first start keeps running";

        ASSERT_TRUE(x.SendClose(window));
        EXPECT_EQ(first.WaitForExit(std::chrono::seconds(60)), 0) << ReadLog(log);
    }
    int value = -1;
    ASSERT_TRUE(ReadInt("InProgress", &value)) << "the settings were written";
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(ReadInt("ScreenMode", &value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(ReadInt("MusicVolume", &value));
    EXPECT_EQ(value, 85);

    // The next start places its window where the settings say and keeps them.
    ASSERT_TRUE(WriteInt("PreferredX", 100));
    ASSERT_TRUE(WriteInt("PreferredY", 80));
    ASSERT_TRUE(WriteInt("MusicVolume", 57));
    {
        Program next(program, data, log);
        Window window = 0;
        ASSERT_TRUE(WaitFor([&] { return !next.Running() || (window = x.FindWindow(Title)) != 0; }));
        ASSERT_NE(window, 0u) << ReadLog(log);
        int left = 0;
        int top = 0;
        EXPECT_TRUE(WaitFor([&] {
            return x.ScreenPosition(window, &left, &top) && left == 100 - outer.left && top == 80 - outer.top;
        }, std::chrono::seconds(10)))
            << left << "," << top;
        ASSERT_TRUE(x.SendClose(window));
        EXPECT_EQ(next.WaitForExit(std::chrono::seconds(60)), 0) << ReadLog(log);
    }
    ASSERT_TRUE(ReadInt("PreferredX", &value));
    EXPECT_EQ(value, 100);
    ASSERT_TRUE(ReadInt("MusicVolume", &value));
    EXPECT_EQ(value, 57);

    if (std::getenv("KOVA_KEEP") == nullptr)
        std::filesystem::remove_all(base);
}

TEST(AppStartupXvfb, TheProgramStartsHandsOverAndClosesCleanly)
{
    if (std::getenv(ChildFlag) != nullptr) {
        RunOnRealDisplay();
        return;
    }
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";

    const std::string self = SelfPath();
    ASSERT_FALSE(self.empty());
    // Test programs sit in the build's tests/ folder, the program at the build's top.
    const std::string program =
        (std::filesystem::path(self).parent_path().parent_path() / "BriskoVelmar").string();
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the BriskoVelmar target first: " << program;

    // SDL's X11 back-end leaves D-Bus and Xlib buffers behind at exit; they are not ours.
    char suppressions[] = "/tmp/xvfb-app-lsan-XXXXXX";
    const int fd = mkstemp(suppressions);
    ASSERT_GE(fd, 0);
    const std::string rules = "leak:libdbus-1.so\nleak:libX11.so\n";
    ASSERT_EQ(write(fd, rules.data(), rules.size()), static_cast<ssize_t>(rules.size()));
    close(fd);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(ChildFlag, "1", 1);
        setenv(ProgramEnv, program.c_str(), 1);
        const std::string lsan = std::string("suppressions=") + suppressions;
        setenv("LSAN_OPTIONS", lsan.c_str(), 1);
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self,
                                         "--gtest_filter=AppStartupXvfb.TheProgramStartsHandsOverAndClosesCleanly"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        alarm(600);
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
