#include "game/app/UserDataMigration.h"

#include "framework/core/PathUtils.h"
#include "platform/FileSystem.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace Kova {

namespace fs = std::filesystem;

namespace {

constexpr const char* UserDataFolder = "userdata";

fs::path FsPath(const std::string& path)
{
    return fs::path(Platform::ResolvePath(RemoveTrailingSlash(path)));
}

bool CopyTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (::mkdir(to.c_str(), 0700) != 0)
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_symlink(error)) {
            fs::copy_symlink(entry.path(), target, error);
        } else if (entry.is_directory(error)) {
            if (!CopyTree(entry.path(), target))
                return false;
        } else {
            fs::copy_file(entry.path(), target, error);
        }
        if (error)
            return false;
    }
    return !error;
}

} // namespace

bool MakePrivateFolder(const std::string& path)
{
    const fs::path target = FsPath(path);
    fs::path partial;
    for (const fs::path& part : target) {
        partial /= part;
        std::error_code error;
        if (fs::is_directory(partial, error))
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0)
            return false;
    }
    Platform::FlushPathCache();
    return true;
}

bool MoveFolderTree(const std::string& from, const std::string& to)
{
    const fs::path source = FsPath(from);
    const fs::path target = FsPath(to);
    std::error_code error;
    if (!fs::is_directory(source, error) || fs::exists(target, error))
        return false;
    fs::rename(source, target, error);
    if (!error) {
        Platform::FlushPathCache();
        return true;
    }
    if (error != std::errc::cross_device_link)
        return false;
    // Another file system: the source goes only once every file has arrived.
    const bool copied = CopyTree(source, target);
    if (!copied) {
        fs::remove_all(target, error);
        Platform::FlushPathCache();
        return false;
    }
    fs::remove_all(source, error);
    Platform::FlushPathCache();
    return true;
}

bool MigrateUserData(const std::string& dataFolder)
{
    if (dataFolder.empty())
        return true;
    const std::string destination = AddTrailingSlash(dataFolder) + UserDataFolder;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((destination + "\\*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        return true;
    }
    // The data folder is the user's own: it is not opened to other accounts.
    if (!MakePrivateFolder(dataFolder))
        return false;
    const DWORD attributes = GetFileAttributesA(UserDataFolder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return true;
    return MoveFolderTree(UserDataFolder, destination);
}

} // namespace Kova
