#include "platform/VersionInfo.h"

#include "platform/Library.h"
#include "platform/Process.h"

#include <strings.h>

#include <cstring>
#include <vector>

#ifndef KOVA_PRODUCT_VERSION
#error "KOVA_PRODUCT_VERSION comes from the build (CMakeLists.txt)"
#endif

namespace Platform {

const char* const VersionLibraryName = "version.dll";

std::string ProgramProductVersion()
{
    return KOVA_PRODUCT_VERSION;
}

} // namespace Platform

namespace {

// A block is this tag, then the product version and its terminator.
constexpr char BlockTag[4] = {'K', 'V', 'E', 'R'};
constexpr const char* ProductVersionKey = "\\StringFileInfo\\040904B0\\ProductVersion";

bool IsProgramFile(const char* path)
{
    if (path == nullptr)
        return false;
    std::vector<char> program(4096);
    const DWORD length = GetModuleFileNameA(nullptr, program.data(), static_cast<DWORD>(program.size()));
    return length > 0 && length < program.size() && std::strcmp(path, program.data()) == 0;
}

DWORD BlockSize()
{
    return static_cast<DWORD>(sizeof BlockTag + std::strlen(KOVA_PRODUCT_VERSION) + 1);
}

const bool gLibraryRegistered = [] {
    Platform::RegisterBuiltinLibrary(
        Platform::VersionLibraryName,
        {{"GetFileVersionInfoSizeA", reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeA)},
         {"GetFileVersionInfoA", reinterpret_cast<FARPROC>(&GetFileVersionInfoA)},
         {"VerQueryValueA", reinterpret_cast<FARPROC>(&VerQueryValueA)}});
    return true;
}();

} // namespace

DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle)
{
    if (handle != nullptr)
        *handle = 0;
    return IsProgramFile(path) ? BlockSize() : 0;
}

BOOL GetFileVersionInfoA(const char* path, DWORD, DWORD size, void* data)
{
    if (data == nullptr || !IsProgramFile(path) || size < BlockSize())
        return FALSE;
    auto* bytes = static_cast<char*>(data);
    std::memcpy(bytes, BlockTag, sizeof BlockTag);
    std::memcpy(bytes + sizeof BlockTag, KOVA_PRODUCT_VERSION, std::strlen(KOVA_PRODUCT_VERSION) + 1);
    return TRUE;
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** value, UINT* length)
{
    if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr ||
        std::memcmp(block, BlockTag, sizeof BlockTag) != 0 || strcasecmp(subBlock, ProductVersionKey) != 0)
        return FALSE;
    char* text = const_cast<char*>(static_cast<const char*>(block)) + sizeof BlockTag;
    *value = text;
    *length = static_cast<UINT>(std::strlen(text) + 1);
    return TRUE;
}
