#include "platform/Process.h"

#include "platform/ErrorCodes.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

extern char** environ;

namespace {

std::mutex gMutex;
std::optional<std::string> gTestCommandLine;
std::string gCommandLine;
bool gCommandLineBuilt = false;

std::string QuoteIfNeeded(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t") == std::string::npos)
        return argument;
    return '"' + argument + '"';
}

// The system's own spelling (UTF-8).
std::string ProgramPathUtf8()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string ProgramPath()
{
    return Platform::Utf8ToNarrow(ProgramPathUtf8());
}

std::string BuildCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < raw.size()) {
        const std::size_t end = raw.find('\0', start);
        arguments.push_back(raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The program path as the system knows it, like Windows, not as it was typed.
    std::string line = QuoteIfNeeded(ProgramPathUtf8());
    for (std::size_t i = 1; i < arguments.size(); ++i)
        line += ' ' + QuoteIfNeeded(arguments[i]);
    return line;
}

} // namespace

const char* GetCommandLineA()
{
    std::lock_guard lock(gMutex);
    if (gTestCommandLine)
        return gTestCommandLine->c_str();
    if (!gCommandLineBuilt) {
        gCommandLine = BuildCommandLine();
        gCommandLineBuilt = true;
    }
    return gCommandLine.c_str();
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size)
{
    if (module != nullptr && module != GetModuleHandleA(nullptr)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::string path = ProgramPath();
    if (path.empty() || buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleA(const char* name)
{
    // The program's handle only has to be distinct and stable.
    static char programModule;
    return name == nullptr ? reinterpret_cast<HMODULE>(&programModule) : nullptr;
}

int _chdir(const char* path)
{
    if (path == nullptr || *path == '\0')
        return -1;
    return SetCurrentDirectoryA(path) ? 0 : -1;
}

namespace Platform {

void SetCommandLineForTesting(const std::string* commandLine)
{
    std::lock_guard lock(gMutex);
    if (commandLine)
        gTestCommandLine = *commandLine;
    else
        gTestCommandLine.reset();
}

int SpawnProgram(const std::vector<std::string>& arguments, int outputFd)
{
    if (arguments.empty())
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

bool CollectProgram(int child)
{
    int status = 0;
    return waitpid(child, &status, WNOHANG) != 0;
}

} // namespace Platform
