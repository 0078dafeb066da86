// BriskoVelmar end to end on a real (virtual) X display: the window is
// placed, a second start hands over and ends, closing the window ends the
// program cleanly with its settings written, and the next start uses them.

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/SystemMetrics.h"
#include "platform/Window.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr const char* Title = "Brisko Velmar Premor 1.0";
constexpr DWORD WindowedStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr const char* SettingsKey = "SOFTWARE\\Quorin\\BriskoVelmar";

// Test programs sit in the build's tests/ folder, the program at the build's top.
std::filesystem::path ProgramPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "BriskoVelmar";
}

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
    const std::string program = ProgramPath().string();
    const Kova::Test::TempFolder base("kova-startup");
    const std::string data = base.Folder("data");
    Kova::Test::CopyGameContent(data);
    const Kova::Test::ScopedEnv config("XDG_CONFIG_HOME", base / "config");
    const Kova::Test::ScopedEnv share("XDG_DATA_HOME", base / "share");
    const Kova::Test::ScopedEnv runtime("XDG_RUNTIME_DIR", base.Folder("runtime"));
    const std::string log = base / "program.log";

    const Kova::Test::XDisplay x;
    ASSERT_TRUE(x.Open()) << "no X display";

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
        unsigned long window = 0;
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
        unsigned long window = 0;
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
}

TEST(AppStartupXvfb, TheProgramStartsHandsOverAndClosesCleanly)
{
    // The build makes the program before the tests (tests/CMakeLists.txt).
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << "no program at " << ProgramPath();
    Kova::Test::XvfbOptions options;
    options.timeLimit = std::chrono::seconds(600);
    Kova::Test::RunUnderXvfb(RunOnRealDisplay, options);
}

} // namespace
