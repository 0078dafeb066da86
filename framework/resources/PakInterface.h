#pragma once
// The read-only archive file system. Archives are memory-mapped; one ordered
// directory keys every file of every mounted archive by its upper-cased name.
// Read modes look there first and fall back to the real file system, which
// also serves every other mode.
//
// Archive layout, every byte combined by XOR with PakScrambleKey (integers
// little-endian): magic, version (0), then directory entries (flags byte with
// bit 7 clear, name length byte, name with '\' separators, uint32 size,
// uint64 FILETIME) ended by a flags byte with bit 7 set, then the files' data
// in directory order with nothing between.

#include "framework/resources/PakInterfaceBase.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Kova {

inline constexpr std::uint8_t PakScrambleKey = 0xF7;
inline constexpr std::uint32_t PakMagic = 0xBAC04AC0;
inline constexpr std::uint32_t PakFormatVersion = 0;
// Names are stored with a one-byte length.
inline constexpr std::size_t PakMaxNameLength = 255;

// The lookup form of a name: separators become one '\', "folder\.." steps
// are resolved, a-z are upper-cased, and the current directory is removed
// from the front of an absolute name. False (and `out` unusable) when the
// result is longer than any name an archive can hold.
bool NormalizePakPath(std::string_view name, std::string& out);

// One entry of an archive's directory, with its data offset counted from the
// archive's first byte.
struct PakDirectoryEntry {
    std::string name;
    std::uint64_t time = 0; // FILETIME
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// One mounted archive.
struct PakRecord {
    std::string name;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

struct PakEntry {
    const PakRecord* record = nullptr;
    std::string name; // as stored
    std::uint64_t time = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

class PakInterface final : public PakInterfaceBase {
public:
    // The first set built in the process publishes itself to the file functions.
    PakInterface();
    ~PakInterface();

    // Mounts an archive into the program's own set (built on first use).
    static bool MountArchive(const std::string& name);
    // Mounts an archive into this set. A missing, unreadable or damaged
    // archive fails and leaves nothing behind; one that failed is not mapped
    // again until its file changes.
    bool Mount(const std::string& name);

    // Reads and checks the directory of the archive bytes (still scrambled).
    // False for a wrong magic or version, or a directory or data that runs
    // past the end of the bytes.
    static bool ReadDirectory(const std::uint8_t* archive, std::size_t size, std::vector<PakDirectoryEntry>& entries);

    // Always null: wide names are not supported.
    PakFileHandle* OpenWide(const wchar_t* name, const wchar_t* mode) override;
    PakFileHandle* Open(const std::string& name, const char* mode) override;
    int Close(PakFileHandle* handle) override;
    int Seek(PakFileHandle* handle, long offset, int origin) override;
    long Tell(PakFileHandle* handle) override;
    std::size_t Read(void* buffer, std::size_t itemSize, std::size_t itemCount, PakFileHandle* handle) override;
    // Skips carriage returns of archive entries.
    int GetChar(PakFileHandle* handle) override;
    // On an archive entry only moves the position back.
    int UngetChar(int c, PakFileHandle* handle) override;
    // Reads nothing and returns the buffer.
    wchar_t* GetLineWide(wchar_t* buffer, int count, PakFileHandle* handle) override;
    char* GetLine(char* buffer, int size, PakFileHandle* handle) override;
    int AtEof(PakFileHandle* handle) override;
    void FindEntries(const std::string& folder, const std::vector<std::string>& names,
                     std::vector<bool>& found) override;
    bool ReadEntry(const std::string& name, std::vector<std::uint8_t>& bytes) override;
    // Archive matches first (in key order, by their last name component),
    // then the real files that match.
    PakFindHandle FindFirst(const std::string& pattern, WIN32_FIND_DATAA* findData) override;
    BOOL FindNext(PakFindHandle find, WIN32_FIND_DATAA* findData) override;
    BOOL FindClose(PakFindHandle find) override;

private:
    struct FindState;
    using ArchiveIdentity = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>;

    bool FindInArchives(FindState& state, WIN32_FIND_DATAA* findData) const;

    // Image read-ahead threads look entries up while the main thread mounts more archives.
    mutable std::shared_mutex mDirectoryLock;
    std::vector<std::unique_ptr<PakRecord>> mRecords;
    std::map<std::string, PakEntry> mDirectory;
    // Every folder that holds an entry, as its key with a separator behind.
    std::set<std::string> mFolders;
    std::set<ArchiveIdentity> mFailedArchives;
};

} // namespace Kova
