#include "framework/core/PathUtils.h"

#include "framework/core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Version.h"

#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <vector>

namespace Kova {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

std::mutex gAppDataMutex;
std::string gAppDataFolder;

// 0: not asked yet, 1: false, 2: true.
std::atomic<int> gIsWindows9x{0};
std::atomic<int> gIsVistaOrLater{0};

// Asks the version with the extended record first, then the plain one.
bool QueryVersion(OSVERSIONINFOA& info)
{
    OSVERSIONINFOEXA extended;
    if (GetVersionExA(&extended)) {
        info = extended;
        return true;
    }
    OSVERSIONINFOA plain;
    if (GetVersionExA(&plain)) {
        info = plain;
        return true;
    }
    return false;
}

template <typename Test>
bool CachedVersionAnswer(std::atomic<int>& cache, Test test)
{
    const int known = cache.load(std::memory_order_acquire);
    if (known != 0)
        return known == 2;
    OSVERSIONINFOA info;
    if (!QueryVersion(info))
        return false;
    const bool answer = test(info);
    cache.store(answer ? 2 : 1, std::memory_order_release);
    return answer;
}

// Number -> file name of the files <name><digits><suffix> in the base's folder.
std::map<int, std::string> CollectNumberedFiles(const std::string& basePath, const std::string& suffix)
{
    std::map<int, std::string> found;
    const std::string folder = ExtractDirectory(basePath, true);
    const std::string name = ExtractFileName(basePath);
    const std::string pattern = folder + name + "*" + suffix;

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const std::string fileName = data.cFileName;
        if (fileName.size() <= name.size() + suffix.size())
            continue;
        const std::string head = fileName.substr(0, name.size());
        const std::string tail = fileName.substr(fileName.size() - suffix.size());
        if (StringToLower(head) != StringToLower(name) || StringToLower(tail) != StringToLower(suffix))
            continue;
        const std::string digits = fileName.substr(name.size(), fileName.size() - name.size() - suffix.size());
        long long number = 0;
        bool valid = true;
        for (const char c : digits) {
            if (c < '0' || c > '9' || number > INT_MAX) {
                valid = false;
                break;
            }
            number = number * 10 + (c - '0');
        }
        if (valid && number <= INT_MAX)
            found.emplace(static_cast<int>(number), fileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

} // namespace

std::string ExtractFileName(const std::string& path, bool withoutExtension)
{
    const std::size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (withoutExtension) {
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string ExtractDirectory(const std::string& path, bool withSeparator)
{
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return {};
    return path.substr(0, withSeparator ? separator + 1 : separator);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path)
{
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + '\\';
}

std::string ResolvePath(const std::string& path, const std::string& base)
{
    if (path.size() >= 2 && path[1] == ':')
        return path;
    const char separator = path.find('\\') != std::string::npos   ? '\\'
                           : base.find('\\') != std::string::npos ? '\\'
                                                                  : '/';
    std::string drive;
    std::string folder = base;
    if (folder.size() >= 2 && folder[1] == ':') {
        drive = folder.substr(0, 2);
        folder.erase(0, 2);
    }
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += separator;

    std::string rest = path;
    while (!folder.empty()) {
        const std::size_t end = rest.find_first_of("\\/");
        if (end == std::string::npos)
            break;
        const std::string part = rest.substr(0, end);
        rest.erase(0, end + 1);
        if (part == "..") {
            const std::string trimmed = folder.substr(0, folder.size() - 1);
            const std::size_t previous = LastSeparator(trimmed);
            const std::string lastName = previous == std::string::npos ? trimmed : trimmed.substr(previous + 1);
            if (lastName == "..") {
                folder += "..";
                folder += separator;
            } else if (trimmed.empty()) {
                // Already at the root: ".." goes nowhere, as the system's own paths do.
            } else if (previous == std::string::npos) {
                folder.clear();
            } else {
                folder.erase(previous + 1);
            }
        } else if (part == ".") {
            // dropped
        } else if (part.empty()) {
            folder.assign(1, separator);
            break;
        } else {
            folder += part;
            folder += separator;
            break;
        }
    }

    std::string result = drive + folder + rest;
    const char other = separator == '\\' ? '/' : '\\';
    for (char& c : result)
        if (c == other)
            c = separator;
    return result;
}

std::string GetCurrentFolder()
{
    std::vector<char> buffer(256);
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
        // Longer than Windows would allow: give the whole folder all the same.
        buffer.resize(length);
        length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length >= buffer.size())
            return {};
    }
    return std::string(buffer.data(), length);
}

std::string GetFullPath(const std::string& path)
{
    return ResolvePath(path, GetCurrentFolder());
}

bool CollapseParentRefs(std::string& path)
{
    for (;;) {
        const std::size_t step = path.find("/../");
        if (step == std::string::npos)
            return true;
        if (step == 0)
            return false;
        const std::size_t previous = path.rfind('/', step - 1);
        if (previous == std::string::npos) {
            // A relative path's first folder: remove it with the step, so the
            // path stays relative.
            const std::string first = path.substr(0, step);
            if (first == "." || first == "..")
                return false;
            path.erase(0, step + 4);
            continue;
        }
        path = path.substr(0, previous) + path.substr(step + 3);
    }
}

bool IsContainedRelativePath(const std::string& path)
{
    if (path.empty() || IsSeparator(path[0]))
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (path.compare(start, end - start, "..") == 0)
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

void MakeDirectoryPath(const std::string& path)
{
    for (std::size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i]) && i > 0)
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

bool DeleteFolderTree(const std::string& folder)
{
    if (folder.size() < 2)
        return false;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return RemoveDirectoryA(folder.c_str()) != FALSE; // a link: never walk into it

    const std::string prefix = IsSeparator(folder.back()) ? folder : folder + '\\';
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((prefix + "*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string entry = prefix + name;
        const DWORD entryAttributes = data.dwFileAttributes;
        if ((entryAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            const BOOL removed = (entryAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryA(entry.c_str())
                                                                                 : DeleteFileA(entry.c_str());
            ok = ok && removed;
        } else if ((entryAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ok = DeleteFolderTree(entry) && ok;
        } else {
            ok = DeleteFileA(entry.c_str()) && ok;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return RemoveDirectoryA(folder.c_str()) && ok;
}

bool AllowEveryoneFullAccess(const std::string& /*path*/)
{
    return true;
}

bool FindNumberedFiles(const std::string& basePath, const std::string& suffix, std::set<int>* numbers)
{
    const std::map<int, std::string> found = CollectNumberedFiles(basePath, suffix);
    if (numbers != nullptr)
        for (const auto& entry : found)
            numbers->insert(entry.first);
    return !found.empty();
}

int GetHighestNumberedFile(const std::string& basePath, const std::string& suffix, int keepCount, bool deleteOldest)
{
    const std::map<int, std::string> found = CollectNumberedFiles(basePath, suffix);
    if (found.empty())
        return 0;
    if (deleteOldest && static_cast<long long>(found.size()) >= keepCount)
        DeleteFileA((ExtractDirectory(basePath, true) + found.begin()->second).c_str());
    return found.rbegin()->first;
}

std::string GetAppDataFolder()
{
    std::lock_guard lock(gAppDataMutex);
    return gAppDataFolder;
}

void SetAppDataFolder(const std::string& folder)
{
    if (!IsWindowsVistaOrLater())
        return;
    std::lock_guard lock(gAppDataMutex);
    gAppDataFolder = AddTrailingSlash(folder);
}

bool IsWindows9x()
{
    return CachedVersionAnswer(gIsWindows9x,
                               [](const OSVERSIONINFOA& info) { return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS; });
}

bool IsWindowsVistaOrLater()
{
    return CachedVersionAnswer(gIsVistaOrLater, [](const OSVERSIONINFOA& info) { return info.dwMajorVersion > 5; });
}

} // namespace Kova
