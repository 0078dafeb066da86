#include "framework/core/Debug.h"

#include "framework/core/TextUtils.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace Kova {

const std::string DialogButtonYesText = "YES";
const std::string DialogButtonNoText = "NO";
const std::string DialogButtonOkText = "OK";
const std::string DialogButtonCancelText = "CANCEL";

CriticalSection FontLock;

std::wstring CrashHeaderText = L"An unexpected error has occured!";
std::wstring CrashHelpText = L"Please help out by providing as much information as you can about this crash.";
std::wstring CrashConnectFailedText = L"Failed to connect to server.";
std::string CrashServerHost;

namespace {

[[maybe_unused]] const bool gLeakTrackerStarted = (InitLeakTracker(), true);

// The local time in asctime's 24-character form with its own line end.
std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = {};
    if (localtime_r(&now, &local) == nullptr || asctime_r(&local, text) == nullptr)
        return "\n";
    return text;
}

} // namespace

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    OutputDebugStringA(text.c_str());
}

LeakTable& GetLeakTable()
{
    static LeakTable table;
    return table;
}

void InitLeakTracker()
{
    LeakTable& table = GetLeakTable();
    CriticalSectionLock lock(table.lock);
    table.ready = true;
}

void AddLeakRecord(const void* address, int size, const char* file, int line)
{
    LeakTable& table = GetLeakTable();
    CriticalSectionLock lock(table.lock);
    if (table.ready)
        table.records[reinterpret_cast<std::uintptr_t>(address)] = LeakRecord{size, file ? file : "", line};
}

void RemoveLeakRecord(const void* address)
{
    LeakTable& table = GetLeakTable();
    CriticalSectionLock lock(table.lock);
    table.records.erase(reinterpret_cast<std::uintptr_t>(address));
}

void DumpMemoryLeaks()
{
    LeakTable& table = GetLeakTable();
    CriticalSectionLock lock(table.lock);
    if (!table.ready)
        return;

    // Built whole, then written in one go so that no half report is left behind.
    const std::string header = FormatString("Memory Leak Report for %s\n", LocalTimeText().c_str());
    std::string report = header;
    std::string debugText = "\n" + header;
    long long total = 0;
    for (const auto& [address, record] : table.records) {
        const std::string line = FormatString("%s(%d) : Leak %d byte%s\n", record.file.c_str(), record.line,
                                              record.size, record.size > 1 ? "s" : "");
        report += line;
        debugText += line;
        total += record.size;
    }
    const std::string footer = std::string(59, '-') + "\n" +
                               FormatString("Total Unfreed: %lld bytes (%lldKB)\n\n", total, total / 1024);
    report += footer;
    debugText += footer;

    if (!Platform::WriteFileAtomically("mem_leaks.txt", report.data(), report.size()))
        return;
    OutputDebugStringA(debugText.c_str());
}

void ReportMemoryLeaksAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        // The table must exist first so that it is destroyed after the report runs.
        GetLeakTable();
        std::atexit(DumpMemoryLeaks);
    });
}

} // namespace Kova
