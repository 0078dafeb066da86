#pragma once
// The Windows version query. This platform answers as a current Windows NT
// system: never the Windows 95/98/Me family, always Vista or later, so code
// that picks per-user data folders by version takes the modern path.

#include "platform/WinTypes.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

struct OSVERSIONINFOEXA : OSVERSIONINFOA {
    OSVERSIONINFOEXA() { dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA); }
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};

constexpr BYTE VER_NT_WORKSTATION = 1;

// Fills the record whose dwOSVersionInfoSize names its size (the plain or the
// extended record); any other size is refused with FALSE.
BOOL GetVersionExA(OSVERSIONINFOA* info);
