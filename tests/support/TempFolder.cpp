#include "tests/support/TempFolder.h"

#include "platform/FileSystem.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace Kova::Test {

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    RemoveTree(mPath);
    // The file layer caches folder listings for its case-insensitive look-ups.
    Platform::FlushPathCache();
}

std::string TempFolder::operator/(const std::string& relative) const
{
    return (mPath / relative).string();
}

std::string TempFolder::File(const std::string& relative) const
{
    const std::filesystem::path path = mPath / relative;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

std::string TempFolder::Folder(const std::string& relative) const
{
    const std::filesystem::path path = mPath / relative;
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

bool RemoveTree(const std::filesystem::path& folder)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!std::filesystem::exists(folder, error) && !error)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace Kova::Test
