// The process's command line in the Windows form, its program file and the
// working folder; the shell's data folder.

#include "platform/Library.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/TimerPeriod.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* EchoFlag = "KOVA_PROCESS_TEST_ECHO";

std::string SelfPath()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

// Started again with arguments, the program writes its command line to a
// file and ends before any test runs.
const bool gEchoed = [] {
    if (const char* out = std::getenv(EchoFlag)) {
        std::ofstream(out) << GetCommandLineA();
        _exit(0);
    }
    return false;
}();

TEST(Process, CommandLineQuotesArgumentsWithBlanks)
{
    const std::string self = SelfPath();
    const Kova::Test::TempFolder folder("kova-cmdline");
    const std::string file = folder / "cmdline.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(EchoFlag, file.c_str(), 1);
        execl(self.c_str(), self.c_str(), "--echo", "-demofile=my file.dmo", "", "-play", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    const std::string expectedPath = self.find(' ') == std::string::npos ? self : '"' + self + '"';
    EXPECT_EQ(text.str(), expectedPath + " --echo \"-demofile=my file.dmo\" \"\" -play");
}

TEST(Process, TheTestCommandLineReplacesTheRealOne)
{
    const std::string line = "prog -x";
    Platform::SetCommandLineForTesting(&line);
    EXPECT_STREQ(GetCommandLineA(), "prog -x");
    Platform::SetCommandLineForTesting(nullptr);
    EXPECT_EQ(std::string(GetCommandLineA()).rfind(SelfPath(), 0) == 0 ||
                  std::string(GetCommandLineA()).rfind('"' + SelfPath(), 0) == 0,
              true);
}

TEST(Process, TheProgramFileAndItsHandle)
{
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path, length), SelfPath());
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), length);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);

    char small[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 8u);
    EXPECT_EQ(std::string(small), SelfPath().substr(0, 7));
}

TEST(Process, ChangingTheWorkingFolder)
{
    const std::filesystem::path old = std::filesystem::current_path();
    const std::filesystem::path target = std::filesystem::temp_directory_path();
    EXPECT_EQ(_chdir(target.string().c_str()), 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(target));
    EXPECT_EQ(_chdir(""), -1);
    EXPECT_EQ(_chdir("/no/such/folder/here"), -1);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(target));
    std::filesystem::current_path(old);
}

TEST(Process, TimerPeriodsAreAccepted)
{
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

TEST(ShellTest, EveryDataFolderIsTheUsersOwn)
{
    const Kova::Test::TempFolder temp("kova-shell");
    const std::string base = temp.Path().string();
    Kova::Test::ScopedEnv data("XDG_DATA_HOME", base + "/share/");
    char path[MAX_PATH];
    for (const int folder : {CSIDL_COMMON_APPDATA, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA}) {
        ASSERT_EQ(SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(std::string(path), base + "/share");
    }
    EXPECT_FALSE(std::filesystem::exists(base + "/share"));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(base + "/share"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);

    // Unset or relative: the home folder's ~/.local/share.
    const Kova::Test::ScopedEnv home("HOME", base);
    for (const char* value : {"", "relative/share"}) {
        data.Set(value);
        ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::string(path), base + "/.local/share");
    }
}

TEST(ShellTest, TheShellLibraryAnswersWithTheQuery)
{
    HMODULE shell = LoadLibraryA(Platform::ShellLibraryName);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(reinterpret_cast<SHGetFolderPathAFunction>(GetProcAddress(shell, "SHGetFolderPathA")),
              &SHGetFolderPathA);
    FreeLibrary(shell);
}

} // namespace
