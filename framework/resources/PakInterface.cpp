#include "framework/resources/PakInterface.h"

#include "framework/core/TextUtils.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kova {

namespace {

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Whether `name` starts with `prefix`, ignoring case and the kind of separator.
bool StartsWithPath(std::string_view name, std::string_view prefix)
{
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = name[i];
        const char b = prefix[i];
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        if (UpperAscii(a) != UpperAscii(b))
            return false;
    }
    return true;
}

std::string CurrentDirectoryWithSeparator()
{
    std::string cwd(GetCurrentDirectoryA(0, nullptr), '\0');
    if (cwd.empty())
        return {};
    cwd.resize(GetCurrentDirectoryA(static_cast<DWORD>(cwd.size()), cwd.data()));
    if (cwd.empty() || !IsSeparator(cwd.back()))
        cwd += '/';
    return cwd;
}

// Reads descrambled little-endian fields with bounds checks.
class ScrambledCursor {
public:
    ScrambledCursor(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    bool Has(std::size_t n) const { return n <= mSize - mPos; }
    std::size_t Position() const { return mPos; }
    std::uint8_t Byte() { return mData[mPos++] ^ PakScrambleKey; }
    std::uint64_t Number(int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return value;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

void Descramble(std::uint8_t* destination, const std::uint8_t* source, std::size_t n)
{
    // Whole words at a time: a byte loop the compiler leaves as it is reads
    // an archive several times slower than the system reads a file.
    constexpr std::uint64_t WordKey = 0x0101010101010101ull * PakScrambleKey;
    constexpr std::size_t Words = 4;
    std::size_t i = 0;
    for (; n - i >= Words * sizeof(std::uint64_t); i += Words * sizeof(std::uint64_t)) {
        std::uint64_t words[Words];
        std::memcpy(words, source + i, sizeof words);
        for (std::uint64_t& word : words)
            word ^= WordKey;
        std::memcpy(destination + i, words, sizeof words);
    }
    for (; i < n; ++i)
        destination[i] = source[i] ^ PakScrambleKey;
}

constexpr std::uint64_t FileTimeUnixEpoch = 116444736000000000ull; // 100 ns ticks from 1601 to 1970

std::uint64_t FileTimeToUnixSeconds(std::uint64_t fileTime)
{
    return fileTime < FileTimeUnixEpoch ? 0 : (fileTime - FileTimeUnixEpoch) / 10000000ull;
}

bool IsArchiveReadMode(const char* mode)
{
    return mode && (strcasecmp(mode, "r") == 0 || strcasecmp(mode, "rb") == 0 || strcasecmp(mode, "rt") == 0);
}

} // namespace

bool NormalizePakPath(std::string_view name, std::string& out)
{
    out.clear();
    out.reserve(name.size());
    if (const std::size_t nul = name.find('\0'); nul != std::string_view::npos)
        name = name.substr(0, nul);

    // A path under the current directory is looked up by its relative part.
    const bool absolute = (name.size() > 1 && name[1] == ':') || (!name.empty() && name[0] == '/');
    if (absolute) {
        const std::string cwd = CurrentDirectoryWithSeparator();
        if (!cwd.empty() && StartsWithPath(name, cwd))
            name.remove_prefix(cwd.size());
    }

    bool afterParentStep = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsSeparator(c)) {
            if (!afterParentStep && (out.empty() || out.back() != '\\'))
                out += '\\';
            continue;
        }
        if (c == '.' && i > 0 && IsSeparator(name[i - 1]) && i + 1 < name.size() && name[i + 1] == '.') {
            if (!out.empty() && out.back() == '\\')
                out.pop_back();
            const std::size_t previous = out.rfind('\\');
            out.resize(previous == std::string::npos ? 0 : previous + 1);
            afterParentStep = true;
            ++i;
            continue;
        }
        afterParentStep = false;
        out += c;
    }
    out = StringToUpper(out);
    return out.size() <= PakMaxNameLength;
}

struct PakInterface::FindState {
    std::string pattern;    // as given, for the real file system
    std::string normalized; // empty when the pattern cannot name an archive entry
    HANDLE realFind = INVALID_HANDLE_VALUE;
    bool archiveStarted = false;
    std::string lastKey;
};

PakInterface::PakInterface()
{
    Publish(this);
}

PakInterface::~PakInterface()
{
    Withdraw(this);
    for (const auto& record : mRecords)
        munmap(const_cast<std::uint8_t*>(record->data), record->size);
}

bool PakInterface::MountArchive(const std::string& name)
{
    static PakInterface programArchives;
    return programArchives.Mount(name);
}

bool PakInterface::ReadDirectory(const std::uint8_t* archive, std::size_t size, std::vector<PakDirectoryEntry>& entries)
{
    entries.clear();
    ScrambledCursor in(archive, size);
    if (!in.Has(8) || in.Number(4) != PakMagic || in.Number(4) != PakFormatVersion)
        return false;

    std::uint64_t dataSize = 0;
    for (;;) {
        if (!in.Has(1))
            return false; // the directory has no end byte
        if (in.Byte() & 0x80)
            break;
        if (!in.Has(1))
            return false;
        const std::size_t nameLength = in.Byte();
        if (!in.Has(nameLength + 4 + 8))
            return false;
        PakDirectoryEntry entry;
        entry.name.resize(nameLength);
        for (char& c : entry.name)
            c = static_cast<char>(in.Byte());
        entry.size = static_cast<std::uint32_t>(in.Number(4));
        entry.time = in.Number(8);
        // Offsets are 32-bit: the whole archive must stay within that range.
        entry.offset = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataSize, UINT32_MAX));
        dataSize += entry.size;
        if (dataSize > size)
            return false;
        entries.push_back(std::move(entry));
    }

    const std::uint64_t dataStart = in.Position();
    if (dataStart + dataSize > size || dataStart + dataSize > UINT32_MAX)
        return false;
    for (auto& entry : entries)
        entry.offset += static_cast<std::uint32_t>(dataStart);
    return true;
}

bool PakInterface::Mount(const std::string& name)
{
    const std::unique_lock lock(mDirectoryLock);
    const std::string path = Platform::ResolvePath(name);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    const ArchiveIdentity identity{info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size),
                                   info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    if (mFailedArchives.count(identity) || info.st_size <= 0 ||
        static_cast<std::uint64_t>(info.st_size) > UINT32_MAX) {
        close(fd);
        mFailedArchives.insert(identity);
        return false;
    }

    const auto size = static_cast<std::size_t>(info.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd); // the mapping keeps the file's bytes
    if (view == MAP_FAILED)
        return false;

    auto record = std::make_unique<PakRecord>();
    record->name = name;
    record->data = static_cast<const std::uint8_t*>(view);
    record->size = size;

    std::vector<PakDirectoryEntry> entries;
    if (!ReadDirectory(record->data, record->size, entries)) {
        // Released at once and remembered, so that scanning for archives
        // again does not map a damaged one once more.
        munmap(view, size);
        mFailedArchives.insert(identity);
        return false;
    }

    // The archive itself opens by its own name, as one entry of all its bytes.
    std::string ownKey;
    if (NormalizePakPath(name, ownKey))
        mDirectory.insert_or_assign(ownKey, PakEntry{record.get(), name, 0, 0, static_cast<std::uint32_t>(size)});
    const auto addFolders = [this](const std::string& key) {
        for (std::size_t separator = key.find('\\'); separator != std::string::npos;
             separator = key.find('\\', separator + 1))
            mFolders.insert(key.substr(0, separator + 1));
    };
    addFolders(ownKey);
    for (auto& entry : entries) {
        std::string key = StringToUpper(entry.name);
        addFolders(key);
        mDirectory.insert_or_assign(std::move(key),
                                    PakEntry{record.get(), std::move(entry.name), entry.time, entry.offset, entry.size});
    }
    mRecords.push_back(std::move(record));
    return true;
}

PakFileHandle* PakInterface::OpenWide(const wchar_t*, const wchar_t*)
{
    return nullptr;
}

PakFileHandle* PakInterface::Open(const std::string& name, const char* mode)
{
    std::shared_lock lock(mDirectoryLock);
    if (IsArchiveReadMode(mode)) {
        std::string key;
        if (NormalizePakPath(name, key)) {
            const auto found = mDirectory.find(key);
            if (found != mDirectory.end()) {
                const PakEntry& entry = found->second;
                auto* handle = new PakFileHandle;
                handle->entryData = entry.record->data + entry.offset;
                handle->entrySize = entry.size;
                return handle;
            }
        }
    }
    lock.unlock();
    return OpenRealFileHandle(name, mode);
}

void PakInterface::FindEntries(const std::string& folder, const std::vector<std::string>& names,
                               std::vector<bool>& found)
{
    const std::shared_lock lock(mDirectoryLock);
    // Entries at the top have no folder part in their keys.
    std::string key;
    if (!folder.empty() && (!NormalizePakPath(folder + "\\", key) || mFolders.count(key) == 0))
        return;
    const std::size_t folderLength = key.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        key.resize(folderLength);
        key += StringToUpper(names[i]);
        if (key.size() <= PakMaxNameLength && mDirectory.count(key) != 0)
            found[i] = true;
    }
}

bool PakInterface::ReadEntry(const std::string& name, std::vector<std::uint8_t>& bytes)
{
    const std::shared_lock lock(mDirectoryLock);
    std::string key;
    if (!NormalizePakPath(name, key))
        return false;
    const auto found = mDirectory.find(key);
    if (found == mDirectory.end())
        return false;
    const PakEntry& entry = found->second;
    bytes.resize(entry.size);
    Descramble(bytes.data(), entry.record->data + entry.offset, entry.size);
    return true;
}

int PakInterface::Close(PakFileHandle* handle)
{
    if (handle->file)
        std::fclose(handle->file);
    delete handle;
    return 0;
}

int PakInterface::Seek(PakFileHandle* handle, long offset, int origin)
{
    if (handle->file)
        return std::fseek(handle->file, offset, origin);
    // Entries are below 4 GiB: a larger step lands on the same end as it
    // would, and cannot overflow the sum.
    constexpr std::int64_t MaxStep = std::int64_t{1} << 40;
    const std::int64_t step = std::clamp<std::int64_t>(offset, -MaxStep, MaxStep);
    std::int64_t position = handle->position;
    switch (origin) {
    case SEEK_SET:
        position = step;
        break;
    case SEEK_CUR:
        position += step;
        break;
    case SEEK_END:
        position = static_cast<std::int64_t>(handle->entrySize) + step;
        break;
    default:
        break;
    }
    handle->position = static_cast<std::uint32_t>(std::clamp<std::int64_t>(position, 0, handle->entrySize));
    return 0;
}

long PakInterface::Tell(PakFileHandle* handle)
{
    if (handle->file)
        return std::ftell(handle->file);
    return static_cast<long>(handle->position);
}

std::size_t PakInterface::Read(void* buffer, std::size_t itemSize, std::size_t itemCount, PakFileHandle* handle)
{
    if (handle->file)
        return std::fread(buffer, itemSize, itemCount, handle->file);
    if (itemSize == 0)
        return 0;
    const std::size_t left = handle->entrySize - std::min(handle->position, handle->entrySize);
    // itemSize * itemCount without overflow: more than is left means all that is left.
    const std::size_t bytes = (itemCount != 0 && itemSize > left / itemCount) ? left : itemSize * itemCount;
    Descramble(static_cast<std::uint8_t*>(buffer), handle->entryData + handle->position, bytes);
    handle->position += static_cast<std::uint32_t>(bytes);
    return bytes / itemSize;
}

int PakInterface::GetChar(PakFileHandle* handle)
{
    if (handle->file)
        return std::fgetc(handle->file);
    while (handle->position < handle->entrySize) {
        const std::uint8_t c = handle->entryData[handle->position++] ^ PakScrambleKey;
        if (c != '\r')
            return c;
    }
    return -1;
}

int PakInterface::UngetChar(int c, PakFileHandle* handle)
{
    if (handle->file)
        return std::ungetc(c, handle->file);
    if (handle->position > 0)
        --handle->position;
    return c;
}

wchar_t* PakInterface::GetLineWide(wchar_t* buffer, int, PakFileHandle*)
{
    return buffer;
}

char* PakInterface::GetLine(char* buffer, int size, PakFileHandle* handle)
{
    if (handle->file)
        return std::fgets(buffer, size, handle->file);
    if (size < 1)
        return nullptr;
    int stored = 0;
    while (stored < size - 1) {
        if (handle->position >= handle->entrySize) {
            if (stored == 0)
                return nullptr;
            break;
        }
        const char c = static_cast<char>(handle->entryData[handle->position++] ^ PakScrambleKey);
        if (c == '\r')
            continue;
        buffer[stored++] = c;
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int PakInterface::AtEof(PakFileHandle* handle)
{
    if (handle->file)
        return std::feof(handle->file);
    return handle->position >= handle->entrySize ? 1 : 0;
}

bool PakInterface::FindInArchives(FindState& state, WIN32_FIND_DATAA* findData) const
{
    const std::shared_lock lock(mDirectoryLock);
    const std::size_t star = state.normalized.find('*');
    if (star == std::string::npos)
        return false;
    const std::string_view prefix = std::string_view(state.normalized).substr(0, star);
    const std::string_view suffix = std::string_view(state.normalized).substr(star + 1);

    auto it = state.archiveStarted ? mDirectory.upper_bound(state.lastKey) : mDirectory.begin();
    for (; it != mDirectory.end(); ++it) {
        const std::string_view key = it->first;
        if (!key.starts_with(prefix))
            continue;
        if (!suffix.empty() && suffix != ".*" && !key.ends_with(suffix))
            continue;

        const PakEntry& entry = it->second;
        findData->dwFileAttributes = 0;
        findData->lastWriteTime = FileTimeToUnixSeconds(entry.time);
        findData->nFileSizeLow = entry.size;
        // An archive's own entry keeps its name as given, which may use '/'.
        const std::size_t slash = entry.name.find_last_of("\\/");
        const std::string_view leaf =
            slash == std::string::npos ? std::string_view(entry.name) : std::string_view(entry.name).substr(slash + 1);
        const std::size_t length = std::min(leaf.size(), sizeof(findData->cFileName) - 1);
        std::memcpy(findData->cFileName, leaf.data(), length);
        findData->cFileName[length] = '\0';

        state.archiveStarted = true;
        state.lastKey = it->first;
        return true;
    }
    state.archiveStarted = true;
    state.lastKey = mDirectory.empty() ? std::string() : mDirectory.rbegin()->first;
    return false;
}

PakFindHandle PakInterface::FindFirst(const std::string& pattern, WIN32_FIND_DATAA* findData)
{
    auto state = std::make_unique<FindState>();
    state->pattern = pattern;
    if (!NormalizePakPath(pattern, state->normalized))
        state->normalized.clear();
    if (!FindInArchives(*state, findData)) {
        state->realFind = FindFirstFileA(state->pattern.c_str(), findData);
        if (state->realFind == INVALID_HANDLE_VALUE)
            return InvalidPakFind;
    }
    return reinterpret_cast<PakFindHandle>(state.release());
}

BOOL PakInterface::FindNext(PakFindHandle find, WIN32_FIND_DATAA* findData)
{
    auto* state = reinterpret_cast<FindState*>(find);
    if (state->realFind != INVALID_HANDLE_VALUE)
        return FindNextFileA(state->realFind, findData);
    if (FindInArchives(*state, findData))
        return TRUE;
    state->realFind = FindFirstFileA(state->pattern.c_str(), findData);
    return state->realFind != INVALID_HANDLE_VALUE ? TRUE : FALSE;
}

BOOL PakInterface::FindClose(PakFindHandle find)
{
    auto* state = reinterpret_cast<FindState*>(find);
    if (state->realFind != INVALID_HANDLE_VALUE)
        ::FindClose(state->realFind);
    delete state;
    return TRUE;
}

} // namespace Kova
