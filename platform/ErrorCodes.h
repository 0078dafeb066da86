#pragma once
// The Win32 error codes the stand-ins answer, and the calling thread's last
// error (GetLastError/SetLastError).

#include "platform/WinTypes.h"

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;

namespace Platform::Detail {
inline thread_local DWORD lastError = 0;
}

inline DWORD GetLastError()
{
    return Platform::Detail::lastError;
}

inline void SetLastError(DWORD error)
{
    Platform::Detail::lastError = error;
}
