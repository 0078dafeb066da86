#pragma once
// The crash handler: on the first fault it writes the crash text (what went
// wrong and where, the stack, the registers, the system and the application's
// own state) to "crash.txt", closes a demo being recorded, and starts the
// crash reporter - the program itself in its report mode - which resolves
// symbol names, shows the crash dialogs and sends the report. The handler
// runs in a signal handler: everything it needs of the application is kept
// ahead of time in fixed storage (UpdateCrashApplicationState), and it
// neither allocates nor takes a lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kova {

// The name of a Windows exception code, or null when the table lacks it.
const char* GetExceptionName(std::uint32_t code);
// The text after the last '\' or '/'; the whole path when it has neither.
std::string FileNameOfPath(const std::string& path);
// Every character must be a hexadecimal digit; the empty text gives true and 0.
bool ParseHexText(std::string_view text, std::uint32_t& value);

// The tables of a linker map file: public symbols and line numbers by
// (section, offset); a later row with the same key replaces the earlier one.
struct MapFileSymbols {
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    std::map<Key, std::string> publics;
    std::map<Key, std::pair<std::string, int>> lines;

    void ReadText(const std::string& text);
    // Replaces every section address ("SSSS:OOOOOOOO") of the text that lies
    // in a known symbol's section by that symbol's name and distance.
    void ResolveAddresses(std::string& text) const;
};

// The first "*.map" file of the current folder resolves the text's section
// addresses; nothing happens without one.
void ResolveMapFileSymbols(std::string& text);
// Replaces the section addresses of trace lines ("SSSS:OOOOOOOO module") by
// the names of the symbols this process finds there (the same program and
// libraries as the crashed one), as "name+0xD".
void ResolveModuleSymbols(std::string& text);

// What the handler tells of the application; kept up to date by the
// application (UpdateCrashApplicationState) while it runs.
struct CrashApplicationState {
    std::string infoText;
    std::string productName;
    std::string productVersion;
    std::map<std::string, std::string> reportFields;
    // A file the application wants attached in place of the demo.
    std::string attachmentPath;
};

// Stores the application's state (and the crash dialog texts and server of
// the moment) for the handler; main thread only.
void UpdateCrashApplicationState(const CrashApplicationState& state);
// From now on a crash has no application (before and after its lifetime).
void ClearCrashApplicationState();

// Closes a demo being recorded (its end command, then the file) from inside
// the signal handler: it may use only async-signal-safe calls. Answers
// whether a demo was recorded, with the file's name.
using CrashDemoCloser = bool (*)(void* context, char* fileName, std::size_t fileNameSize);
void SetCrashDemoCloser(CrashDemoCloser closer, void* context);

// A demo being recorded, as a closer writes it after a crash: the file's
// bytes before the demo length (magic, version, seed, version text and
// marker block, kept ahead of time), the update count, and the command
// stream with its length in bits and the update count of its last header.
struct CrashDemoImage {
    const std::uint8_t* head = nullptr;
    std::size_t headSize = 0;
    std::int32_t updateCount = 0;
    const std::uint8_t* stream = nullptr;
    std::size_t streamBits = 0;
    std::int32_t lastCommandTime = 0;
};
// Writes the demo file with its end command appended: the time delta (with
// filler commands for long gaps), a 0 bit and the 5-bit command 31.
// Signal-safe: no allocation, the bits go out through a fixed buffer.
bool WriteCrashDemoFile(const char* path, const CrashDemoImage& image);

// The reporter the handler starts: an argument vector whose first element is
// the program's path; empty (the default) starts none.
void SetCrashReporterCommand(const std::vector<std::string>& arguments);
// The argument a program gets when it is started as the reporter.
constexpr const char* CrashReporterSwitch = "-crashreport";

void InstallCrashHandler();
void RemoveCrashHandler();

// The records the reporter reads on its standard input: a name, a zero byte,
// the value's length as four bytes (low first) and the value.
void AppendCrashRecord(std::string& records, const std::string& name, const std::string& value);
// False when the bytes end inside a record.
bool ParseCrashRecords(const std::string& bytes, std::map<std::string, std::string>& records);

} // namespace Kova
