#include "platform/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex gFolderMutex;
std::string gLibraryFolder;

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

HMODULE OpenShared(const std::string& path)
{
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

// A built-in library's handle is the address of its record, which lives as
// long as the process.
struct BuiltinLibrary {
    std::vector<Platform::BuiltinExport> exports;
};

struct BuiltinRegistry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<BuiltinLibrary>> byName;
};

BuiltinRegistry& Builtins()
{
    static BuiltinRegistry registry;
    return registry;
}

std::string BuiltinKey(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (EndsWithIgnoringCase(key, ".dll"))
        key.resize(key.size() - 4);
    return key;
}

BuiltinLibrary* FindBuiltin(HMODULE module)
{
    BuiltinRegistry& registry = Builtins();
    std::lock_guard lock(registry.mutex);
    for (const auto& [name, library] : registry.byName)
        if (reinterpret_cast<HMODULE>(library.get()) == module)
            return library.get();
    return nullptr;
}

} // namespace

namespace Platform {

void SetLibraryFolder(const std::string& folder)
{
    std::lock_guard lock(gFolderMutex);
    gLibraryFolder = folder;
}

std::string LibraryFileName(const std::string& name)
{
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::size_t slash = file.rfind('/');
    const std::size_t dot = file.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (EndsWithIgnoringCase(file, ".dll"))
        file.resize(file.size() - 4);
    else if (hasExtension)
        return file;
    return file + ".so";
}

std::string UndecoratedSymbolName(const std::string& name)
{
    // stdcall "_Name@N" and fastcall "@Name@N"; anything else is already plain.
    const std::size_t at = name.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == name.size())
        return name;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at) + 1, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return name;
    const std::size_t start = (name[0] == '_' || name[0] == '@') ? 1 : 0;
    if (at <= start)
        return name;
    return name.substr(start, at - start);
}

std::string ProgramFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void RegisterBuiltinLibrary(const std::string& name, std::vector<BuiltinExport> exports)
{
    BuiltinRegistry& registry = Builtins();
    std::lock_guard lock(registry.mutex);
    std::unique_ptr<BuiltinLibrary>& library = registry.byName[BuiltinKey(name)];
    if (!library)
        library = std::make_unique<BuiltinLibrary>();
    library->exports = std::move(exports);
}

} // namespace Platform

HMODULE LoadLibraryA(const char* requested)
{
    if (requested == nullptr || *requested == '\0')
        return nullptr;
    // ".\X.dll" names the program's own folder, which is searched like a bare
    // name, never the current folder (the game's data folder).
    std::string name = requested;
    if (name.size() > 2 && name[0] == '.' && (name[1] == '\\' || name[1] == '/') &&
        name.find_first_of("\\/", 2) == std::string::npos)
        name.erase(0, 2);
    {
        BuiltinRegistry& registry = Builtins();
        std::lock_guard lock(registry.mutex);
        const auto found = registry.byName.find(BuiltinKey(name));
        if (found != registry.byName.end())
            return reinterpret_cast<HMODULE>(found->second.get());
    }
    const std::string file = Platform::LibraryFileName(name);
    if (file.find('/') != std::string::npos)
        return OpenShared(file);

    // Only our own folders: never the current folder or the system's paths.
    std::vector<std::string> folders;
    {
        std::lock_guard lock(gFolderMutex);
        if (!gLibraryFolder.empty())
            folders.push_back(gLibraryFolder);
    }
    const std::string programFolder = Platform::ProgramFolder();
    folders.push_back(programFolder);
    folders.push_back(programFolder + "/modules");
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + file;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        if (HMODULE module = OpenShared(path))
            return module;
    }
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (module == nullptr || name == nullptr)
        return nullptr;
    if (const BuiltinLibrary* library = FindBuiltin(module)) {
        const std::string symbolName = Platform::UndecoratedSymbolName(name);
        for (const Platform::BuiltinExport& entry : library->exports)
            if (symbolName == entry.name)
                return entry.function;
        return nullptr;
    }
    void* symbol = dlsym(module, Platform::UndecoratedSymbolName(name).c_str());
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == nullptr)
        return FALSE;
    if (FindBuiltin(module))
        return TRUE;
    return dlclose(module) == 0 ? TRUE : FALSE;
}
