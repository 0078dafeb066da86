#pragma once
// The shell's folder query, SHGetFolderPathA. Every application data folder
// it is asked for - the per-user ones and the "common" one shared by all
// accounts on Windows - is the user's own data folder here: $XDG_DATA_HOME,
// or ~/.local/share when that is unset. Nothing is shared between accounts.
//
// LoadLibraryA("shell32.dll") answers with this function, so code that looks
// it up by name finds it.

#include "platform/Window.h"
#include "platform/WinTypes.h"

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Fills path (MAX_PATH characters, Windows-1252, no trailing separator).
// CSIDL_FLAG_CREATE creates the folder when it is missing. E_INVALIDARG for
// other folder ids; E_FAIL when no home folder is known or the path is too long.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, char* path);
using SHGetFolderPathAFunction = HRESULT (*)(HWND, int, HANDLE, DWORD, char*);

namespace Platform {

// The name under which LoadLibraryA answers with SHGetFolderPathA.
extern const char* const ShellLibraryName;

} // namespace Platform
