#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// Windows-1252 <-> UTF-8

// Code points of the bytes 0x80..0x9F; the five unassigned bytes keep their
// own value, as Windows maps them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char NarrowFromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Case folding of Windows-1252 letters, for comparing names as Windows does.
unsigned char FoldByte(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

// The length of the UTF-8 character at `at` with its code point in `cp`; 0
// when the bytes there are no whole UTF-8 character.
int DecodeUtf8(const std::string& text, std::size_t at, char32_t& cp)
{
    const auto c = static_cast<unsigned char>(text[at]);
    int length = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    }
    if (length == 0 || at + length > text.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto cont = static_cast<unsigned char>(text[at + k]);
        if ((cont & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cont & 0x3F);
    }
    return length;
}

// The comparison key of a name as stored on disk (UTF-8). Characters that
// Windows-1252 lacks keep their own bytes behind a zero (which no name
// holds), so two of them never compare equal as the same '?' would.
std::string FoldName(const std::string& diskName)
{
    std::string key;
    key.reserve(diskName.size());
    std::size_t i = 0;
    while (i < diskName.size()) {
        char32_t cp = 0;
        const int length = DecodeUtf8(diskName, i, cp);
        if (length == 0) {
            key += diskName[i++]; // not UTF-8: the byte as it is
            continue;
        }
        const char narrow = NarrowFromCodePoint(cp);
        if (narrow == '?' && cp != '?') {
            key += '\0';
            key.append(diskName, i, static_cast<std::size_t>(length));
        } else {
            key += static_cast<char>(FoldByte(static_cast<unsigned char>(narrow)));
        }
        i += static_cast<std::size_t>(length);
    }
    return key;
}

// ---------------------------------------------------------------------------
// Paths

// A data path in file-system form: UTF-8 with '/' separators.
std::string ToFsPath(const std::string& path)
{
    std::string fs = Platform::NarrowToUtf8(path);
    std::replace(fs.begin(), fs.end(), '\\', '/');
    return fs;
}

bool Exists(const std::string& fsPath)
{
    struct stat st;
    return ::lstat(fsPath.c_str(), &st) == 0;
}

// A path the system handed over, in file-system form: as written when it
// exists so (a '\\' in a name is a character there), else with the data
// path's separators.
std::string ToFsPath(const Platform::Utf8Path& path)
{
    if (path.text.empty() || Exists(path.text))
        return path.text;
    std::string fs = path.text;
    std::replace(fs.begin(), fs.end(), '\\', '/');
    return fs;
}

std::string CurrentFolderFs()
{
    std::string buffer(PATH_MAX, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// The cache key of a folder: absolute, without empty or "." components.
std::string FolderKey(const std::string& fsFolder)
{
    std::string full = (!fsFolder.empty() && fsFolder[0] == '/') ? fsFolder : CurrentFolderFs() + "/" + fsFolder;
    std::string key;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(start, end - start);
        if (!part.empty() && part != ".")
            key += "/" + part;
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

// Without trailing separators, so that a link named "link/" is the link
// itself and not the folder it points to.
std::string WithoutTrailingSlash(const std::string& fsPath)
{
    std::string trimmed = fsPath;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed;
}

// The folder part of a file-system path ("" for a bare name, "/" for the root).
std::string ParentFolder(const std::string& fsPath)
{
    const std::string trimmed = WithoutTrailingSlash(fsPath);
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return trimmed.substr(0, slash);
}

std::string LastComponent(const std::string& fsPath)
{
    const std::string trimmed = WithoutTrailingSlash(fsPath);
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// ---------------------------------------------------------------------------
// Folder listing cache

struct Listing {
    std::unordered_set<std::string> exact;                // names as on disk
    std::unordered_map<std::string, std::string> folded; // folded name -> name on disk
    struct timespec mtime {};
    ino_t inode = 0;
    bool racy = false; // listed too soon after the folder changed to trust its time stamp
};

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Folder time stamps come from a coarse clock: a change within the same
// tick as the listing may leave the time stamp unchanged.
constexpr std::int64_t kRacyWindowNs = 2'000'000'000;

std::shared_ptr<Listing> ReadListing(const std::string& fsFolder)
{
    const std::string openName = fsFolder.empty() ? "." : fsFolder;
    struct stat st;
    if (::stat(openName.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    DIR* dir = ::opendir(openName.c_str());
    if (dir == nullptr)
        return nullptr;
    auto listing = std::make_shared<Listing>();
    listing->mtime = st.st_mtim;
    listing->inode = st.st_ino;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        listing->exact.insert(name);
        const std::string key = FoldName(name);
        auto [it, inserted] = listing->folded.emplace(key, name);
        if (!inserted && name < it->second)
            it->second = name; // a stable choice among names differing only in case
    }
    ::closedir(dir);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t age = (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
                             (now.tv_nsec - st.st_mtim.tv_nsec);
    listing->racy = age < kRacyWindowNs;
    return listing;
}

std::optional<std::string> MatchIn(const Listing& listing, const std::string& name)
{
    if (listing.exact.count(name) != 0)
        return name;
    auto it = listing.folded.find(FoldName(name));
    if (it != listing.folded.end())
        return it->second;
    return std::nullopt;
}

class PathCache {
public:
    // The spelling on disk of `name` inside `fsFolder`, if any. `fromCache`
    // tells whether the answer came from a listing read before this call.
    std::optional<std::string> Lookup(const std::string& fsFolder, const std::string& key, const std::string& name,
                                      bool& fromCache)
    {
        std::lock_guard lock(mMutex);
        auto it = mListings.find(key);
        if (it == mListings.end()) {
            auto listing = ReadListing(fsFolder);
            if (!listing)
                return std::nullopt;
            it = mListings.emplace(key, std::move(listing)).first;
            return MatchIn(*it->second, name);
        }
        if (auto match = MatchIn(*it->second, name)) {
            fromCache = true;
            return match;
        }
        // A miss: list again once, unless the folder has not changed since.
        struct stat st;
        const std::string openName = fsFolder.empty() ? "." : fsFolder;
        if (::stat(openName.c_str(), &st) != 0) {
            mListings.erase(it);
            return std::nullopt;
        }
        if (!it->second->racy && SameTime(st.st_mtim, it->second->mtime) && st.st_ino == it->second->inode)
            return std::nullopt;
        auto listing = ReadListing(fsFolder);
        if (!listing) {
            mListings.erase(it);
            return std::nullopt;
        }
        it->second = std::move(listing);
        return MatchIn(*it->second, name);
    }

    void Store(const std::string& key, std::shared_ptr<Listing> listing)
    {
        std::lock_guard lock(mMutex);
        mListings[key] = std::move(listing);
    }

    void Forget(const std::string& key)
    {
        std::lock_guard lock(mMutex);
        mListings.erase(key);
    }

    void Flush()
    {
        std::lock_guard lock(mMutex);
        mListings.clear();
    }

private:
    std::mutex mMutex;
    std::unordered_map<std::string, std::shared_ptr<Listing>> mListings;
};

PathCache& Cache()
{
    // Never destroyed: code that runs at exit (the leak report) still opens files.
    static PathCache* cache = new PathCache;
    return *cache;
}

void ForgetFolderOf(const std::string& fsPath)
{
    Cache().Forget(FolderKey(ParentFolder(fsPath)));
}

// Listings by the folder's identity (device and inode), for questions that
// name a folder: one stat tells whether the kept listing still holds.
class FolderListings {
public:
    // Empty when the folder cannot be listed.
    std::shared_ptr<Listing> Of(const std::string& fsFolder, const struct stat& folder)
    {
        const Identity identity{folder.st_dev, folder.st_ino};
        {
            std::lock_guard lock(mMutex);
            const auto it = mListings.find(identity);
            if (it != mListings.end() && !it->second->racy && SameTime(folder.st_mtim, it->second->mtime))
                return it->second;
        }
        std::shared_ptr<Listing> listing = ReadListing(fsFolder);
        if (!listing || listing->inode != folder.st_ino)
            return nullptr;
        std::lock_guard lock(mMutex);
        mListings[identity] = listing;
        return listing;
    }

private:
    using Identity = std::pair<dev_t, ino_t>;
    std::mutex mMutex;
    std::map<Identity, std::shared_ptr<Listing>> mListings;
};

FolderListings& Listings()
{
    // Never destroyed, like the path cache.
    static FolderListings* listings = new FolderListings;
    return *listings;
}

struct SlowResult {
    std::string path;
    std::string matchedPrefix; // the path up to the deepest component found in a listing
    std::vector<std::string> cachedKeys;
};

SlowResult ResolveComponents(const std::string& fsPath)
{
    SlowResult result;
    const bool absolute = !fsPath.empty() && fsPath[0] == '/';
    std::string folder = absolute ? "/" : "";
    std::string& out = result.path;
    out = folder;
    bool resolving = true;

    std::size_t start = absolute ? 1 : 0;
    while (start <= fsPath.size()) {
        std::size_t end = fsPath.find('/', start);
        const bool last = end == std::string::npos;
        if (last)
            end = fsPath.size();
        std::string part = fsPath.substr(start, end - start);

        if (resolving && !part.empty() && part != "." && part != "..") {
            bool fromCache = false;
            const std::string key = FolderKey(folder);
            if (auto match = Cache().Lookup(folder, key, part, fromCache)) {
                part = *match;
                if (fromCache)
                    result.cachedKeys.push_back(key);
                result.matchedPrefix = out + part;
            } else {
                resolving = false; // nothing below a missing name can exist
            }
        }
        out += part;
        if (!last)
            out += '/';
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        folder += part;
        start = end + 1;
    }
    return result;
}

// The resolution of a path already in file-system form.
std::string ResolveFsPath(const std::string& fsPath)
{
    if (fsPath.empty() || Exists(fsPath))
        return fsPath;
    SlowResult result = ResolveComponents(fsPath);
    if (Exists(result.path) || result.cachedKeys.empty())
        return result.path;
    // A cached spelling may be out of date (renamed or removed since): when
    // the deepest matched name is gone, resolve once more from fresh listings.
    if (!result.matchedPrefix.empty() && Exists(result.matchedPrefix))
        return result.path;
    for (const std::string& key : result.cachedKeys)
        Cache().Forget(key);
    return ResolveComponents(fsPath).path;
}

// ---------------------------------------------------------------------------
// Text-mode reading

// A read-only stream in the text mode of the C library the data was made
// with: a CR that an LF follows is dropped, a lone CR is kept. Positions count
// delivered characters, which keeps them consistent with the C library's own
// buffer arithmetic; checkpoints map them back to file offsets for seeking.
class TextReader {
public:
    explicit TextReader(int fd) : mFd(fd) { mCheckpoints.push_back({0, 0}); }
    ~TextReader() { ::close(mFd); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    ssize_t Read(char* out, std::size_t size)
    {
        if (mBeyondEnd > 0)
            return 0;
        std::size_t delivered = 0;
        while (delivered < size) {
            const int c = Next();
            if (c == kError)
                return delivered > 0 ? static_cast<ssize_t>(delivered) : -1;
            if (c == kEnd)
                break;
            out[delivered++] = static_cast<char>(c);
        }
        return static_cast<ssize_t>(delivered);
    }

    int Seek(off64_t* offset, int whence)
    {
        off64_t target = 0;
        switch (whence) {
        case SEEK_SET:
            target = *offset;
            break;
        case SEEK_CUR:
            target = mLogical + mBeyondEnd + *offset;
            break;
        case SEEK_END: {
            if (!SkipTo(INT64_MAX))
                return -1;
            target = mLogical + *offset;
            break;
        }
        default:
            errno = EINVAL;
            return -1;
        }
        if (target < 0) {
            errno = EINVAL;
            return -1;
        }
        mBeyondEnd = 0;
        if (target < mLogical) {
            // Back to the last checkpoint at or before the target.
            auto it = std::upper_bound(mCheckpoints.begin(), mCheckpoints.end(), target,
                                       [](off64_t t, const Checkpoint& c) { return t < c.logical; });
            --it;
            mLogical = it->logical;
            mNextRaw = it->raw;
            mBufferPos = mBufferLen = 0;
        }
        if (!SkipTo(target))
            return -1;
        mBeyondEnd = target - mLogical; // a position past the end reads nothing
        *offset = target;
        return 0;
    }

private:
    struct Checkpoint {
        off64_t logical;
        off64_t raw;
    };

    static constexpr int kEnd = -1;
    static constexpr int kError = -2;

    // The file offset of the next byte not yet consumed.
    off64_t RawPosition() const { return mNextRaw - static_cast<off64_t>(mBufferLen - mBufferPos); }

    // Reads the block that starts at the next unconsumed byte: at least two
    // bytes unless the file ends, so that a CR is always seen with its
    // follower. 0 at the end, -1 on error.
    int Fill()
    {
        const off64_t raw = RawPosition();
        if (raw > mCheckpoints.back().raw)
            mCheckpoints.push_back({mLogical, raw});
        std::size_t length = 0;
        while (length < 2) {
            const ssize_t got =
                ::pread(mFd, mBuffer + length, sizeof mBuffer - length, raw + static_cast<off64_t>(length));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                // Nothing consumed: a later read starts again at the same byte.
                mBufferPos = mBufferLen = 0;
                mNextRaw = raw;
                return -1;
            }
            if (got == 0)
                break;
            length += static_cast<std::size_t>(got);
        }
        mBufferPos = 0;
        mBufferLen = length;
        mNextRaw = raw + static_cast<off64_t>(length);
        return length > 0 ? 1 : 0;
    }

    // The next character delivered, kEnd or kError. A CR LF pair is taken
    // whole, so the position never stands between its two bytes.
    int Next()
    {
        if (mBufferPos == mBufferLen) {
            const int filled = Fill();
            if (filled <= 0)
                return filled < 0 ? kError : kEnd;
        }
        if (mBuffer[mBufferPos] == '\r' && mBufferPos + 1 == mBufferLen) {
            // A CR that ends the block: read on from it to see what follows.
            const int filled = Fill();
            if (filled <= 0) // 0 only when the file was cut short meanwhile
                return filled < 0 ? kError : kEnd;
        }
        if (mBuffer[mBufferPos] == '\r' && mBufferPos + 1 < mBufferLen && mBuffer[mBufferPos + 1] == '\n')
            ++mBufferPos;
        ++mLogical;
        return static_cast<unsigned char>(mBuffer[mBufferPos++]);
    }

    // Consumes characters until the position reaches target or the end.
    bool SkipTo(off64_t target)
    {
        while (mLogical < target) {
            const int c = Next();
            if (c == kError)
                return false;
            if (c == kEnd)
                return true;
        }
        return true;
    }

    int mFd;
    char mBuffer[16384];
    std::size_t mBufferPos = 0;
    std::size_t mBufferLen = 0;
    off64_t mNextRaw = 0;  // file offset after the buffered block
    off64_t mLogical = 0;  // characters delivered before the read position
    off64_t mBeyondEnd = 0; // how far a seek went past the end
    std::vector<Checkpoint> mCheckpoints; // (logical, raw) at block starts, ascending
};

ssize_t TextRead(void* cookie, char* buffer, std::size_t size)
{
    return static_cast<TextReader*>(cookie)->Read(buffer, size);
}

int TextSeek(void* cookie, off64_t* offset, int whence)
{
    return static_cast<TextReader*>(cookie)->Seek(offset, whence);
}

int TextClose(void* cookie)
{
    delete static_cast<TextReader*>(cookie);
    return 0;
}

FILE* OpenTextReader(const std::string& fsPath)
{
    const int fd = ::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    auto* reader = new TextReader(fd);
    cookie_io_functions_t functions{};
    functions.read = TextRead;
    functions.seek = TextSeek;
    functions.close = TextClose;
    FILE* file = ::fopencookie(reader, "r", functions);
    if (file == nullptr)
        delete reader;
    return file;
}

// ---------------------------------------------------------------------------
// Finding files

bool WildcardMatch(const char* pattern, const char* name)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// Windows semantics: a pattern ending in ".*" also matches names without
// an extension, so "*.*" matches everything.
bool PatternMatches(const std::string& foldedPattern, const std::string& foldedName)
{
    if (WildcardMatch(foldedPattern.c_str(), foldedName.c_str()))
        return true;
    if (foldedPattern.size() >= 2 && foldedPattern.compare(foldedPattern.size() - 2, 2, ".*") == 0)
        return WildcardMatch(foldedPattern.substr(0, foldedPattern.size() - 2).c_str(), foldedName.c_str());
    return false;
}

bool FillFindData(const std::string& fsPath, const std::string& diskName, WIN32_FIND_DATAA* data)
{
    struct stat linkSt;
    if (::lstat(fsPath.c_str(), &linkSt) != 0)
        return false;
    struct stat st = linkSt;
    const bool isLink = S_ISLNK(linkSt.st_mode);
    if (isLink && ::stat(fsPath.c_str(), &st) != 0)
        st = linkSt; // a dangling link shows as a plain entry

    WIN32_FIND_DATAA found;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    found.dwFileAttributes = attributes;
    const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    found.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    found.lastWriteTime = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
    const std::string narrow = Platform::Utf8ToNarrow(diskName);
    const std::size_t length = std::min<std::size_t>(narrow.size(), MAX_PATH - 1);
    std::memcpy(found.cFileName, narrow.data(), length);
    found.cFileName[length] = '\0';
    *data = found;
    return true;
}

struct FindState {
    std::string folder; // file-system folder with a trailing '/' (or empty)
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Fills data with the next entry that still exists; false when none is left.
bool NextFound(FindState& state, WIN32_FIND_DATAA* data)
{
    while (state.next < state.names.size()) {
        const std::string& name = state.names[state.next++];
        if (FillFindData(state.folder + name, name, data))
            return true;
    }
    return false;
}

DWORD AttributesOf(const std::string& fsPath)
{
    WIN32_FIND_DATAA data;
    if (!FillFindData(fsPath, LastComponent(fsPath), &data))
        return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

bool IsLinkOrMissing(const std::string& fsPath, bool& isLink)
{
    struct stat st;
    if (::lstat(fsPath.c_str(), &st) != 0)
        return true;
    isLink = S_ISLNK(st.st_mode);
    return isLink;
}

} // namespace

namespace Platform {

char32_t Cp1252ToCodePoint(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

std::string NarrowToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToNarrow(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const int length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            out += text[i++]; // not UTF-8: keep the byte as it is
            continue;
        }
        out += NarrowFromCodePoint(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string ResolvePath(const std::string& path)
{
    return ResolveFsPath(ToFsPath(path));
}

std::string ResolvePath(const Utf8Path& path)
{
    return ResolveFsPath(ToFsPath(path));
}

namespace {

// OpenFile's work on a path in file-system form.
FILE* OpenFsFile(const std::string& asWritten, const char* mode)
{
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
        errno = EINVAL;
        return nullptr;
    }
    bool update = false;
    bool binary = false;
    bool exclusive = false;
    for (const char* m = mode + 1; *m != '\0'; ++m) {
        if (*m == '+')
            update = true;
        else if (*m == 'b')
            binary = true;
        else if (*m == 'x')
            exclusive = true;
    }
    if (mode[0] == 'r' && !update && binary) {
        // Most names exist as written: the case-blind search runs only when they do not.
        if (!asWritten.empty()) {
            if (FILE* file = std::fopen(asWritten.c_str(), "rbe")) {
                struct stat st;
                if (::fstat(::fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
                    std::fclose(file);
                    errno = EISDIR;
                    return nullptr;
                }
                return file;
            }
            if (errno != ENOENT && errno != ENOTDIR)
                return nullptr;
        }
    }
    const std::string fsPath = ResolveFsPath(asWritten);
    if (fsPath.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    if (mode[0] == 'r' && !update && !binary)
        return OpenTextReader(fsPath);

    struct stat st;
    if (::stat(fsPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    std::string cleanMode(1, mode[0]);
    if (update)
        cleanMode += '+';
    if (exclusive)
        cleanMode += 'x';
    cleanMode += 'e'; // programs we start do not inherit our files
    FILE* file = ::fopen(fsPath.c_str(), cleanMode.c_str());
    if (file != nullptr && mode[0] != 'r')
        ForgetFolderOf(fsPath);
    return file;
}

// False when no spelling of the path exists, by the kept listings of the
// folders above it; true when it may (or when a folder cannot be listed).
bool MayExistInAnyCase(const std::string& fsPath)
{
    const std::string parent = ParentFolder(fsPath);
    const std::string name = LastComponent(fsPath);
    if (name.empty() || name == "." || name == ".." || parent == fsPath)
        return true;
    const std::string listed = parent.empty() ? "." : parent;
    struct stat st;
    if (::stat(listed.c_str(), &st) != 0)
        return parent.empty() || MayExistInAnyCase(parent);
    if (!S_ISDIR(st.st_mode))
        return false;
    const std::shared_ptr<Listing> listing = Listings().Of(listed, st);
    return !listing || MatchIn(*listing, name).has_value();
}

} // namespace

FILE* OpenFile(const std::string& path, const char* mode)
{
    return OpenFsFile(ToFsPath(path), mode);
}

FILE* OpenFile(const Utf8Path& path, const char* mode)
{
    return OpenFsFile(ToFsPath(path), mode);
}

namespace {

// What NamesInFolder found for a folder: its listing, or none when the
// folder does not exist (or is no folder).
struct FolderAnswer {
    std::shared_ptr<Listing> listing;
    bool exists = false;
};

// The answers of this thread's open sessions, by the folder as asked.
struct SessionAnswers {
    int depth = 0;
    std::unordered_map<std::string, FolderAnswer> folders;
};

thread_local SessionAnswers tSession;

// Nothing when the folder exists but cannot be listed.
std::optional<FolderAnswer> LookAtFolder(std::string fsFolder)
{
    struct stat st;
    if (::stat(fsFolder.c_str(), &st) != 0) {
        // Perhaps spelled in another case: the kept listing of the folder
        // above tells cheaply when no spelling of it exists.
        if (!MayExistInAnyCase(fsFolder))
            return FolderAnswer{};
        fsFolder = ResolveFsPath(fsFolder);
        if (::stat(fsFolder.c_str(), &st) != 0)
            return FolderAnswer{};
    }
    if (!S_ISDIR(st.st_mode))
        return FolderAnswer{};
    std::shared_ptr<Listing> listing = Listings().Of(fsFolder, st);
    if (!listing)
        return std::nullopt;
    return FolderAnswer{std::move(listing), true};
}

} // namespace

FolderListingSession::FolderListingSession()
{
    ++tSession.depth;
}

FolderListingSession::~FolderListingSession()
{
    if (--tSession.depth == 0)
        tSession.folders.clear();
}

std::optional<std::vector<bool>> NamesInFolder(const std::string& folder, const std::vector<std::string>& names)
{
    std::string fsFolder = ToFsPath(folder);
    if (fsFolder.empty())
        fsFolder = ".";
    std::optional<FolderAnswer> answer;
    if (tSession.depth > 0) {
        if (const auto it = tSession.folders.find(fsFolder); it != tSession.folders.end())
            answer = it->second;
    }
    if (!answer) {
        answer = LookAtFolder(fsFolder);
        // A folder that cannot be listed is looked at again each time: only opening tells.
        if (!answer)
            return std::nullopt;
        if (tSession.depth > 0)
            tSession.folders.emplace(fsFolder, *answer);
    }
    std::vector<bool> found(names.size(), false);
    if (!answer->exists)
        return found;
    for (std::size_t i = 0; i < names.size(); ++i)
        found[i] = MatchIn(*answer->listing, ToFsPath(names[i])).has_value();
    return found;
}

namespace {

// A descriptor for reading the file, found as OpenFile finds it; -1 when it
// does not open or is a folder. `info` describes the file.
int OpenForReading(const std::string& asWritten, struct stat& info)
{
    int fd = -1;
    if (!asWritten.empty()) {
        fd = ::open(asWritten.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT && errno != ENOTDIR)
            return -1;
    }
    if (fd < 0) {
        const std::string fsPath = ResolveFsPath(asWritten);
        if (fsPath.empty())
            return -1;
        fd = ::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
    }
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadFsFileBytes(const std::string& asWritten, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    struct stat info;
    const int fd = OpenForReading(asWritten, info);
    if (fd < 0)
        return false;
    // A regular file is read for the size it has now, in as few calls as
    // the system allows; anything else until its end.
    const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
    std::size_t got = 0;
    bool ok = true;
    while (true) {
        if (bytes.size() == got) {
            if (sized && got != 0)
                break;
            bytes.resize(sized ? static_cast<std::size_t>(info.st_size) : got + 65536);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return ok;
}

} // namespace

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    return ReadFsFileBytes(ToFsPath(path), bytes);
}

bool ReadFileBytes(const Utf8Path& path, std::vector<std::uint8_t>& bytes)
{
    return ReadFsFileBytes(ToFsPath(path), bytes);
}

void FlushPathCache()
{
    Cache().Flush();
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    const std::string fsPath = ResolvePath(path);
    const std::string name = LastComponent(fsPath);
    if (fsPath.empty() || fsPath.back() == '/' || name.empty() || name == "." || name == "..")
        return false;
    const std::string folder = ParentFolder(fsPath);
    const std::string prefix = folder.empty() ? "" : (folder == "/" ? "/" : folder + "/");

    struct stat old;
    const bool replacing = ::stat(fsPath.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return false;

    std::string temp = prefix + "." + name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = true;
    const char* bytes = static_cast<const char*>(data);
    std::size_t left = size;
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ok = false;
        else {
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (ok)
        ok = ::fchmod(fd, replacing ? (old.st_mode & 07777) : 0644) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temp.c_str(), fsPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    ForgetFolderOf(fsPath);
    return true;
}

void RemoveInterruptedWrites(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty())
        return;
    // The temporary names of WriteFileAtomically: "." + name + ".tmp-" and six characters of mkostemp.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "." + name + ".tmp-??????").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileA((folder + data.cFileName).c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

} // namespace Platform

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (pattern == nullptr || data == nullptr)
        return INVALID_HANDLE_VALUE;
    const std::string fsPattern = ToFsPath(pattern);
    const std::size_t slash = fsPattern.rfind('/');
    const std::string namePattern = slash == std::string::npos ? fsPattern : fsPattern.substr(slash + 1);
    if (namePattern.empty())
        return INVALID_HANDLE_VALUE;
    std::string folder;
    if (slash != std::string::npos) {
        folder = ResolveFsPath(slash == 0 ? "/" : fsPattern.substr(0, slash));
    }

    auto listing = ReadListing(folder);
    if (!listing)
        return INVALID_HANDLE_VALUE;
    Cache().Store(FolderKey(folder), listing);

    const std::string foldedPattern = FoldName(namePattern);
    std::vector<std::pair<std::string, std::string>> matches; // (folded, name)
    for (const std::string& name : listing->exact) {
        std::string folded = FoldName(name);
        if (PatternMatches(foldedPattern, folded))
            matches.emplace_back(std::move(folded), name);
    }
    std::sort(matches.begin(), matches.end());

    auto state = std::make_unique<FindState>();
    state->folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const char* dot : {".", ".."})
        if (PatternMatches(foldedPattern, dot))
            state->names.push_back(dot);
    for (auto& match : matches)
        state->names.push_back(std::move(match.second));

    if (!NextFound(*state, data))
        return INVALID_HANDLE_VALUE;
    return state.release();
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data)
{
    if (find == nullptr || find == INVALID_HANDLE_VALUE || data == nullptr)
        return FALSE;
    return NextFound(*static_cast<FindState*>(find), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE find)
{
    if (find == nullptr || find == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FindState*>(find);
    return TRUE;
}

DWORD GetFileAttributesA(const char* path)
{
    if (path == nullptr || *path == '\0')
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(WithoutTrailingSlash(Platform::ResolvePath(path)));
}

BOOL DeleteFileA(const char* path)
{
    if (path == nullptr)
        return FALSE;
    const std::string fsPath = Platform::ResolvePath(path);
    struct stat st;
    if (fsPath.empty() || ::lstat(fsPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    if (::unlink(fsPath.c_str()) != 0)
        return FALSE;
    ForgetFolderOf(fsPath);
    return TRUE;
}

BOOL CreateDirectoryA(const char* path, void* /*securityAttributes*/)
{
    if (path == nullptr)
        return FALSE;
    const std::string fsPath = WithoutTrailingSlash(Platform::ResolvePath(path));
    if (fsPath.empty() || ::mkdir(fsPath.c_str(), 0777) != 0)
        return FALSE;
    ForgetFolderOf(fsPath);
    return TRUE;
}

BOOL RemoveDirectoryA(const char* path)
{
    if (path == nullptr)
        return FALSE;
    const std::string fsPath = WithoutTrailingSlash(Platform::ResolvePath(path));
    if (fsPath.empty())
        return FALSE;
    bool isLink = false;
    if (IsLinkOrMissing(fsPath, isLink)) {
        struct stat st;
        // A link to a folder goes like the folder would; the target stays.
        if (!isLink || ::stat(fsPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::unlink(fsPath.c_str()) != 0)
            return FALSE;
        ForgetFolderOf(fsPath);
        return TRUE;
    }
    if (::rmdir(fsPath.c_str()) != 0)
        return FALSE;
    Platform::FlushPathCache(); // listings below the folder are gone too
    return TRUE;
}

BOOL MoveFileA(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return FALSE;
    const std::string fsFrom = Platform::ResolvePath(from);
    const std::string fsTo = Platform::ResolvePath(to);
    if (fsFrom.empty() || fsTo.empty())
        return FALSE;
    if (::renameat2(AT_FDCWD, fsFrom.c_str(), AT_FDCWD, fsTo.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return FALSE;
        // A file system without no-replace renames: test, then rename.
        if (Exists(fsTo) || ::rename(fsFrom.c_str(), fsTo.c_str()) != 0)
            return FALSE;
    }
    Platform::FlushPathCache(); // a moved folder takes its listings along
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer)
{
    const std::string fs = CurrentFolderFs();
    if (fs.empty())
        return 0;
    const std::string narrow = Platform::Utf8ToNarrow(fs);
    if (buffer == nullptr || bufferLength <= narrow.size())
        return static_cast<DWORD>(narrow.size() + 1);
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    return static_cast<DWORD>(narrow.size());
}

BOOL SetCurrentDirectoryA(const char* path)
{
    if (path == nullptr)
        return FALSE;
    const std::string fsPath = Platform::ResolvePath(path);
    return !fsPath.empty() && ::chdir(fsPath.c_str()) == 0 ? TRUE : FALSE;
}
