#pragma once
// The registry: a settings store standing in for the Win32 registry calls.
//
// Each product key - the two key names after "SOFTWARE" (maker and product),
// or the first two names of any other path - is one text file in
// $XDG_CONFIG_HOME (default ~/.config): "<maker>-<product>.reg" for
// HKEY_CURRENT_USER and "<maker>-<product>.machine.reg" for
// HKEY_LOCAL_MACHINE, the names lower-cased and every character other than a
// letter, digit or '_' written as %XX, so a key name never becomes more of a
// path than that one file name. Deeper keys are sections of the file. Key
// and value names compare without regard to case, as on Windows. Values keep
// their type and bytes exactly. Every change rewrites the file through a
// temporary file renamed over it; a write that fails reports an error and
// leaves the old file. A damaged file never stops the program: what can be
// read is used, and before it is first rewritten it is kept aside as
// "<file>.damaged" (Platform::KeepFileAside: "<file>.damaged2" and on when
// earlier copies are there).

#include "platform/ErrorCodes.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Sub-key paths use '\' between names. A missing key: ERROR_FILE_NOT_FOUND.
LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Creates the key (and writes its file) unless it exists.
LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                        REGSAM access, void* security, HKEY* result, DWORD* disposition);
// With data null only the size (and type) is answered; a buffer too small
// answers ERROR_MORE_DATA with the size needed. Strings come back exactly as
// stored (no terminating zero is added).
LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize);
// Values up to 1 MiB. Needs KEY_SET_VALUE access.
LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
LSTATUS RegDeleteValueA(HKEY key, const char* valueName);
LSTATUS RegCloseKey(HKEY key);

namespace Platform {

// The file that holds a key path under a root ("SOFTWARE\Maker\Product\Sub"),
// empty when the path names no product key. For tests and diagnostics.
std::string RegistryFilePath(HKEY root, const std::string& keyPath);

} // namespace Platform
