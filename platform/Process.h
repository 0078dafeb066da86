#pragma once
// The process's command line, its program file and its working folder: the
// stand-ins of GetCommandLineA, GetModuleFileNameA, GetModuleHandleA and the C
// runtime's _chdir.

#include "platform/Library.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// The command line in the Windows form: the program path, then every argument
// separated by one blank; an argument (or the path) that is empty or holds a
// blank or a tab is enclosed in double quotes. UTF-8, as the system gives the
// arguments: a path in them is never narrowed, so any file it names opens
// (switches whose values are data text narrow them themselves).
const char* GetCommandLineA();

// The program file's full path (Windows-1252). Answers the length copied
// without the terminator; when the buffer is too small, the path is cut to
// size - 1 characters and the answer is size. Only the program itself
// (module null or its own handle) is known.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// The program's own handle for a null name; null for any other name.
HMODULE GetModuleHandleA(const char* name);

// Makes the folder the working folder; 0 on success, -1 when it is empty or
// cannot be entered.
int _chdir(const char* path);

namespace Platform {

// Tests set the text GetCommandLineA answers; null restores the real one.
void SetCommandLineForTesting(const std::string* commandLine);

// Starts a program found on the search path with its input from /dev/null and,
// when `outputFd` is not negative, its output into that descriptor. Answers
// the child's id, -1 when it could not start; the caller collects it.
int SpawnProgram(const std::vector<std::string>& arguments, int outputFd = -1);

// Collects a child started by SpawnProgram once it has ended, without
// waiting; true when it has ended (or is no child of this process).
bool CollectProgram(int child);

} // namespace Platform
