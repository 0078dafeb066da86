#include "platform/KeptFiles.h"

#include "platform/FileSystem.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace Platform {

namespace {

// Far beyond what a player's folder ever holds; it only bounds the search.
constexpr int MaxCopies = 1000;

std::mutex& KeptLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<KeptFile>& KeptList()
{
    static std::vector<KeptFile> kept;
    return kept;
}

std::string CopyName(const std::string& path, const std::string& suffix, int number)
{
    return number == 1 ? path + suffix : path + suffix + std::to_string(number);
}

bool Taken(const std::string& name)
{
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HoldsBytes(const std::string& path, const void* data, std::size_t size)
{
    std::vector<std::uint8_t> current;
    return ReadFileBytes(path, current) && current.size() == size &&
           (size == 0 || std::memcmp(current.data(), data, size) == 0);
}

// Moves `from` to the first free copy name; empty when no move went through.
std::string MoveToFreeName(const std::string& from, const std::string& path, const std::string& suffix)
{
    for (int number = 1; number <= MaxCopies; ++number) {
        const std::string name = CopyName(path, suffix, number);
        if (MoveFileA(from.c_str(), name.c_str()))
            return name;
        // Renames never replace: only a taken name sends the search on.
        if (!Taken(name))
            return {};
    }
    return {};
}

} // namespace

std::string KeepFileAside(const std::string& path, const void* data, std::size_t size, const std::string& suffix)
{
    std::string kept;
    if (HoldsBytes(path, data, size)) {
        kept = MoveToFreeName(path, path, suffix);
    } else {
        // The file changed or went: the bytes go to a staging file that interrupted-write
        // clean-up of `path` removes, then to their name.
        const std::size_t slash = path.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string staging = folder + "." + path.substr(folder.size()) + ".tmp-kept00";
        if (WriteFileAtomically(staging, data, size)) {
            kept = MoveToFreeName(staging, path, suffix);
            if (kept.empty())
                DeleteFileA(staging.c_str());
        }
    }
    if (!kept.empty()) {
        const std::lock_guard<std::mutex> hold(KeptLock());
        KeptList().push_back({path, kept});
    }
    return kept;
}

std::vector<KeptFile> TakeKeptFiles()
{
    const std::lock_guard<std::mutex> hold(KeptLock());
    std::vector<KeptFile> taken;
    taken.swap(KeptList());
    return taken;
}

} // namespace Platform
