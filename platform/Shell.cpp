#include "platform/Shell.h"

#include "platform/FileSystem.h"
#include "platform/Library.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Platform {

const char* const ShellLibraryName = "shell32.dll";

} // namespace Platform

namespace {

std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid under the XDG base-directory rules and ignored.
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return std::string();
    return std::string(home) + "/.local/share";
}

const bool gLibraryRegistered = [] {
    Platform::RegisterBuiltinLibrary(Platform::ShellLibraryName,
                                     {{"SHGetFolderPathA", reinterpret_cast<FARPROC>(&SHGetFolderPathA)}});
    return true;
}();

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, char* path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    path[0] = '\0';
    const int id = folder & ~CSIDL_FLAG_CREATE;
    if (id != CSIDL_APPDATA && id != CSIDL_LOCAL_APPDATA && id != CSIDL_COMMON_APPDATA)
        return E_INVALIDARG;
    std::string fsPath = UserDataFolder();
    while (fsPath.size() > 1 && fsPath.back() == '/')
        fsPath.pop_back();
    if (fsPath.empty())
        return E_FAIL;
    if (folder & CSIDL_FLAG_CREATE) {
        std::error_code error;
        std::filesystem::create_directories(fsPath, error);
        if (error)
            return E_FAIL;
    }
    const std::string narrow = Platform::Utf8ToNarrow(fsPath);
    if (narrow.size() >= static_cast<std::size_t>(MAX_PATH))
        return E_FAIL;
    std::memcpy(path, narrow.c_str(), narrow.size() + 1);
    return S_OK;
}
