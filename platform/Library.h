#pragma once
// Libraries loaded at run time by name. "X.dll" (or a bare "X") is looked up
// as "X.so" in the program's folder and in its modules/ folder, and so is
// ".\X.dll", the program's folder written as a path; symbol names
// lose their Windows call decorations ("_Name@8" -> "Name").

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct HMODULE__;
using HMODULE = HMODULE__*;
// The generic function pointer: callers cast it to the export's real type.
using FARPROC = void (*)();

HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

namespace Platform {

// A folder searched before the program's own folders; empty to search only
// those. For programs whose modules do not sit beside them (tests, tools).
void SetLibraryFolder(const std::string& folder);

// The file name a library name maps to ("j2k-codec.dll" -> "j2k-codec.so").
std::string LibraryFileName(const std::string& name);

// The exported symbol a possibly decorated name stands for.
std::string UndecoratedSymbolName(const std::string& name);

// The folder of the running program, without a trailing '/'.
std::string ProgramFolder();

// A library of the system that the program provides itself: LoadLibraryA
// answers its name (any letter case, ".dll" optional) before any search, and
// GetProcAddress the exports given here. Registering a name again replaces them.
struct BuiltinExport {
    const char* name;
    FARPROC function;
};
void RegisterBuiltinLibrary(const std::string& name, std::vector<BuiltinExport> exports);

} // namespace Platform
