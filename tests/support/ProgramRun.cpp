#include "tests/support/ProgramRun.h"

#include "tests/support/TimeScale.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace Kova::Test {

std::filesystem::path GameProgramPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "BriskoVelmar";
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string GameContentFolder()
{
    return (std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path() / "data").string();
}

void CopyGameContent(const std::string& folder)
{
    std::filesystem::copy(GameContentFolder(), folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

ProgramRun::ProgramRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string& log, LogMode mode)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const int logFlags = O_WRONLY | O_CREAT | (mode == LogMode::Append ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), logFlags, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun()
{
    if (mPid > 0 && !mDone) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

bool ProgramRun::Running()
{
    if (mPid <= 0 || mDone)
        return false;
    if (waitpid(mPid, &mStatus, WNOHANG) == mPid)
        mDone = true;
    return !mDone;
}

std::chrono::milliseconds ProgramRun::ProcessorTime() const
{
    if (mPid <= 0 || mDone)
        return std::chrono::milliseconds(0);
    // Fields 14 and 15 of the stat line, counted after the command name's closing parenthesis (the name may
    // hold spaces).
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(mPid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::chrono::milliseconds(0);
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::atoll(field.c_str());
        if (index == 15) {
            system = std::atoll(field.c_str());
            break;
        }
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return std::chrono::milliseconds(ticks > 0 ? (user + system) * 1000 / ticks : 0);
}

void ProgramRun::Terminate() const
{
    if (mPid > 0)
        kill(mPid, SIGTERM);
}

int ProgramRun::Wait(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return mDone && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
}

} // namespace Kova::Test
