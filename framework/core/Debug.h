#pragma once
// Debugger output, the leak report and the framework's process-wide start-up values.

#include "framework/core/CriticalSection.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kova {

// printf-style text to the debugger output.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct LeakRecord {
    int size = 0;
    std::string file;
    int line = 0;
};

// Live blocks of a debugging build, by address.
struct LeakTable {
    std::map<std::uintptr_t, LeakRecord> records;
    CriticalSection lock;
    bool ready = false;
};

// The process-wide table, made ready before the program's entry.
LeakTable& GetLeakTable();
void InitLeakTracker();
// Allocation hooks of a debugging build keep the table with these.
void AddLeakRecord(const void* address, int size, const char* file, int line);
void RemoveLeakRecord(const void* address);

// Writes the table to "mem_leaks.txt" in the current folder, replacing it,
// and to the debugger output. Nothing happens when the file cannot be written.
void DumpMemoryLeaks();
// Has DumpMemoryLeaks run at process exit (before the table goes away);
// the program's entry switches it on, once is enough.
void ReportMemoryLeaksAtExit();

// Defaults of the dialog button labels when no string property replaces them.
extern const std::string DialogButtonYesText;
extern const std::string DialogButtonNoText;
extern const std::string DialogButtonOkText;
extern const std::string DialogButtonCancelText;

// Serialises the image fonts' shared glyph queue; taken before the display lock.
extern CriticalSection FontLock;

// Texts of the crash dialogs; the product layer replaces them at start-up.
extern std::wstring CrashHeaderText;
extern std::wstring CrashHelpText;
extern std::wstring CrashConnectFailedText;
// The host crash reports are sent to; the product layer sets it at start-up.
extern std::string CrashServerHost;

} // namespace Kova
