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
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Kova::Test::ProgramRun;
using Kova::Test::ReadWholeFile;
using Kova::Test::WaitFor;

constexpr const char* Title = "Brisko Velmar Premor 1.0";
constexpr DWORD WindowedStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr const char* SettingsKey = "SOFTWARE\\Quorin\\BriskoVelmar";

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

void RunOnRealDisplay()
{
    const std::filesystem::path program = Kova::Test::GameProgramPath();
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
        ProgramRun first(program, {}, data, log, ProgramRun::LogMode::Append);
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return !first.Running() || (window = x.FindWindow(Title)) != 0; }))
            << ReadWholeFile(log);
        ASSERT_NE(window, 0u) << "the program ended before its window showed:\n" << ReadWholeFile(log);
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
            ProgramRun second(program, {}, data, log, ProgramRun::LogMode::Append);
            EXPECT_EQ(second.Wait(std::chrono::seconds(60)), 0) << ReadWholeFile(log);
        }
        EXPECT_TRUE(first.Running()) << "the first start keeps running";

        ASSERT_TRUE(x.SendClose(window));
        EXPECT_EQ(first.Wait(std::chrono::seconds(60)), 0) << ReadWholeFile(log);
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
        ProgramRun next(program, {}, data, log, ProgramRun::LogMode::Append);
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return !next.Running() || (window = x.FindWindow(Title)) != 0; }));
        ASSERT_NE(window, 0u) << ReadWholeFile(log);
        int left = 0;
        int top = 0;
        EXPECT_TRUE(WaitFor([&] {
            return x.ScreenPosition(window, &left, &top) && left == 100 - outer.left && top == 80 - outer.top;
        }, std::chrono::seconds(10)))
            << left << "," << top;
        ASSERT_TRUE(x.SendClose(window));
        EXPECT_EQ(next.Wait(std::chrono::seconds(60)), 0) << ReadWholeFile(log);
    }
    ASSERT_TRUE(ReadInt("PreferredX", &value));
    EXPECT_EQ(value, 100);
    ASSERT_TRUE(ReadInt("MusicVolume", &value));
    EXPECT_EQ(value, 57);
}

TEST(AppStartupXvfb, TheProgramStartsHandsOverAndClosesCleanly)
{
    // The build makes the program before the tests (tests/CMakeLists.txt).
    ASSERT_TRUE(std::filesystem::exists(Kova::Test::GameProgramPath())) << "no program at " << Kova::Test::GameProgramPath();
    Kova::Test::XvfbOptions options;
    options.timeLimit = std::chrono::seconds(600);
    Kova::Test::RunUnderXvfb(RunOnRealDisplay, options);
}

} // namespace
