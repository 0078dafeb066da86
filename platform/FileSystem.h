#pragma once
// Files and folders: the stand-ins of the C runtime's fopen and of the Win32
// file and folder calls. Data names use '\' or '/' and any letter case: when a
// path does not exist as written, each component is matched case-insensitively
// against its folder's listing (cached). Narrow names are Windows-1252 text;
// they cross to the file system as UTF-8.

#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// A path in the file system's own spelling, UTF-8, as the system hands it over
// (a dropped file, a command line, a name passed from another start): it is
// never narrowed to Windows-1252, so a name with any character opens. It is
// used as written when it exists so, else by the data-path rules below.
struct Utf8Path {
    std::string text;
};

// The file-system path for a data path: separators become '/', and each
// component that does not exist as written takes the spelling of an entry of
// its folder that matches it case-insensitively. Components that match
// nothing stay as written, so the result can name a file about to be created.
std::string ResolvePath(const std::string& path);
std::string ResolvePath(const Utf8Path& path);

// fopen with the path resolved as above. A read-only mode without 'b' is text
// mode: a carriage return that a line feed follows is dropped on reading and
// a lone one is kept, as the Windows C library does, and the stream's
// positions count the characters delivered (ftell results and 0 are valid
// fseek targets). Update modes ('+') and writes pass bytes through unchanged.
// Folders never open.
FILE* OpenFile(const std::string& path, const char* mode);
FILE* OpenFile(const Utf8Path& path, const char* mode);

// Which of `names` (plain file names, no folder) the folder holds, matched as
// ResolvePath matches them (as written, else ignoring case); all false when
// the folder does not exist, nothing when it exists but cannot be listed. One
// look at the folder answers for every name: its listing is kept and read
// again only after the folder changed.
std::optional<std::vector<bool>> NamesInFolder(const std::string& folder, const std::vector<std::string>& names);

// While one lives on a thread, NamesInFolder there looks at each folder once:
// later questions about it are answered from the listing (or the absence) it
// found then, without looking at the folder again. A loader holds one over a
// batch of files whose folders it does not change itself. Sessions nest.
class FolderListingSession {
public:
    FolderListingSession();
    ~FolderListingSession();
    FolderListingSession(const FolderListingSession&) = delete;
    FolderListingSession& operator=(const FolderListingSession&) = delete;
};

// The whole file, with the path rules above; false when it does not open or a read fails.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
bool ReadFileBytes(const Utf8Path& path, std::vector<std::uint8_t>& bytes);

// Forgets cached folder listings (after files were created or removed
// outside these functions).
void FlushPathCache();

// Writes a whole file through a temporary file in the same folder renamed over
// the target, so a failed or interrupted write never leaves a half-written file
// and the previous file stays as it was.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
// Removes the temporary files that such writes of `path` (and of a file
// DataWriter) leave behind when the process is killed before the rename. The
// last component may hold '*' and '?' wildcards.
void RemoveInterruptedWrites(const std::string& path);

// Conversions at the file-system boundary: Windows-1252 bytes to UTF-8 and
// back. Characters that Windows-1252 lacks become '?'.
std::string NarrowToUtf8(const std::string& text);
std::string Utf8ToNarrow(const std::string& text);
// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

} // namespace Platform

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// A symbolic link (to a folder it also carries FILE_ATTRIBUTE_DIRECTORY).
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    std::uint64_t lastWriteTime = 0; // seconds since the Unix epoch
    char cFileName[MAX_PATH] = {};
};

// Pattern: a folder path plus a last component with '*' and '?' wildcards,
// matched case-insensitively ("*.*" matches every name, as on Windows).
// "." and ".." are reported like Windows does. Entries come in name order.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesA(const char* path);
// Removes a file, or a symbolic link itself (never what it points to).
BOOL DeleteFileA(const char* path);
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
// Removes an empty folder, or a symbolic link to a folder (the link only).
BOOL RemoveDirectoryA(const char* path);
// Renames a file or folder; fails when the target exists.
BOOL MoveFileA(const char* from, const char* to);
// Returns the length copied (without the terminator), the size needed
// (with it) when the buffer is too small, or 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);
