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

bool Launch(const std::vector<std::string>& arguments)
{
    std::function<bool(const std::vector<std::string>&)> launcher;
    {
        std::lock_guard lock(gLauncherMutex);
        launcher = gLauncher;
    }
    return launcher ? launcher(arguments) : Spawn(arguments);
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
    const std::string resolved = ResolvePath(path);
    struct stat status {};
    if (resolved.empty() || lstat(resolved.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char* absolute = realpath(resolved.c_str(), nullptr);
    if (absolute == nullptr)
        return false;
    const std::string full = absolute;
    std::free(absolute);
    return Launch({"xdg-open", full});
}

void SetUrlLauncherForTesting(std::function<bool(const std::vector<std::string>&)> launcher)
{
    std::lock_guard lock(gLauncherMutex);
    gLauncher = std::move(launcher);
}

} // namespace Platform
