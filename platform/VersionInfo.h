#pragma once
// The version library: a program file's version information. Only the running
// program has any here, and its product version is fixed when the program is
// built. LoadLibraryA(Platform::VersionLibraryName) answers with these
// functions, so code that looks them up by name finds them.

#include "platform/WinTypes.h"

#include <string>

// The size of the file's version block; 0 for a file without one (every file
// but the program's own, as GetModuleFileNameA names it).
DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle);
// Copies the file's version block into data; FALSE when size is too small.
BOOL GetFileVersionInfoA(const char* path, DWORD handle, DWORD size, void* data);
// Points value at a zero-terminated text inside the block and sets length to
// its characters with the terminator. The one text a block holds is
// "\StringFileInfo\040904B0\ProductVersion" (letter case does not matter).
BOOL VerQueryValueA(const void* block, const char* subBlock, void** value, UINT* length);

namespace Platform {

// The name under which LoadLibraryA answers with the functions above.
extern const char* const VersionLibraryName;

// The product version the program was built with.
std::string ProgramProductVersion();

} // namespace Platform
