#include "platform/Url.h"

#include "platform/FileSystem.h"
#include "platform/Process.h"

#include <sys/stat.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

std::mutex gLauncherMutex;
std::function<bool(const std::vector<std::string>&)> gLauncher;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// Starts the program without waiting for it; a thread of its own collects it
// when it ends.
bool Spawn(const std::vector<std::string>& arguments)
{
    const pid_t child = Platform::SpawnProgram(arguments);
    if (child < 0)
        return false;
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// Runs the program and waits for it: true when it ended with status 0.
bool RunToEnd(const std::vector<std::string>& arguments)
{
    const pid_t child = Platform::SpawnProgram(arguments);
    if (child < 0)
        return false;
    int status = 0;
    pid_t done = -1;
    while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::function<bool(const std::vector<std::string>&)> TestLauncher()
{
    std::lock_guard lock(gLauncherMutex);
    return gLauncher;
}

bool Launch(const std::vector<std::string>& arguments)
{
    const auto launcher = TestLauncher();
    return launcher ? launcher(arguments) : Spawn(arguments);
}

// The absolute path of an existing entry of the kind (never a link); empty otherwise.
std::string ExistingAbsolutePath(const std::string& path, mode_t kind)
{
    const std::string resolved = Platform::ResolvePath(path);
    struct stat status {};
    if (resolved.empty() || lstat(resolved.c_str(), &status) != 0 || (status.st_mode & S_IFMT) != kind)
        return {};
    char* absolute = realpath(resolved.c_str(), nullptr);
    if (absolute == nullptr)
        return {};
    const std::string full = absolute;
    std::free(absolute);
    return full;
}

} // namespace

std::intptr_t ShellExecuteA(HWND, const char* operation, const char* file, const char*, const char*, int)
{
    if (file == nullptr || (operation != nullptr && std::string(operation) != "open"))
        return SE_ERR_NOASSOC;
    const std::string url = file;
    if (!Platform::IsWebUrl(url))
        return SE_ERR_NOASSOC;
    return Launch({"xdg-open", Platform::NarrowToUtf8(url)}) ? 33 : SE_ERR_FNF;
}

namespace Platform {

bool IsWebUrl(const std::string& url)
{
    const std::size_t schemeLength = StartsWithNoCase(url, "http://")    ? 7
                                     : StartsWithNoCase(url, "https://") ? 8
                                                                          : 0;
    if (schemeLength == 0 || url.size() == schemeLength)
        return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool OpenLocalFile(const std::string& path)
{
    const std::string full = ExistingAbsolutePath(path, S_IFREG);
    return !full.empty() && Launch({"xdg-open", full});
}

bool OpenFolder(const std::string& path)
{
    const std::string full = ExistingAbsolutePath(path, S_IFDIR);
    if (full.empty())
        return false;
    const std::vector<std::string> arguments = {"xdg-open", full};
    const auto launcher = TestLauncher();
    return launcher ? launcher(arguments) : RunToEnd(arguments);
}

void SetUrlLauncherForTesting(std::function<bool(const std::vector<std::string>&)> launcher)
{
    std::lock_guard lock(gLauncherMutex);
    gLauncher = std::move(launcher);
}

} // namespace Platform
