#pragma once
// Files and folders: the stand-ins of the C runtime's fopen and of the Win32
// file and folder calls. Data names use '\' or '/' and any letter case: when a
// path does not exist as written, each component is matched case-insensitively
// against its folder's listing (cached). Names cross to the file system as UTF-8.

#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Platform {

// The file-system path for a data path: separators become '/', and each
// component that does not exist as written takes the spelling of an entry of
// its folder that matches it case-insensitively. Components that match
// nothing stay as written, so the result can name a file about to be created.
std::string ResolvePath(const std::string& path);

// fopen with the path resolved as above. A mode without 'b' is text mode:
// carriage returns are dropped on reading, as the Windows C library does.
FILE* OpenFile(const std::string& path, const char* mode);

// Forgets cached folder listings (after files were created or removed
// outside these functions).
void FlushPathCache();

// Writes a whole file through a temporary file in the same folder renamed over
// the target, so a failed or interrupted write never leaves a half-written file.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);

} // namespace Platform

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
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
// "." and ".." are reported like Windows does.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesA(const char* path);
BOOL DeleteFileA(const char* path);
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
BOOL RemoveDirectoryA(const char* path);
BOOL MoveFileA(const char* from, const char* to);
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);
