// The command line: splitting it into name=value parameters and the
// framework's own switches.

#include "framework/app/KovaAppBase.h"

#include "platform/FileSystem.h"
#include "platform/Process.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace Kova {

std::string KovaAppBase::GetCommandLineText() const
{
    const std::string line = GetCommandLineA();
    std::size_t start = 0;
    if (!line.empty() && line[0] == '"') {
        const std::size_t closing = line.find('"', 1);
        if (closing == std::string::npos)
            return std::string();
        start = closing + 1;
    }
    const std::size_t blank = line.find(' ', start);
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

void KovaAppBase::ParseCommandLine()
{
    const std::string text = GetCommandLineText();
    if (!text.empty())
        ParseCommandLineText(text);
    run.commandLineParsed = true;
}

void KovaAppBase::ParseCommandLineText(const std::string& text)
{
    SplitCommandLine(text, false);
}

void KovaAppBase::PreParseCommandLine()
{
    SplitCommandLine(GetCommandLineText(), true);
}

void KovaAppBase::SplitCommandLine(const std::string& text, bool prePass)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool inValue = false;
    const auto dispatch = [&] {
        // A parameter without a name is not one: what was gathered carries on.
        if (name.empty())
            return;
        if (prePass)
            HandlePreParseParam(name, value);
        else
            HandleCommandSwitch(name, value);
        name.clear();
        value.clear();
        inValue = false;
    };
    for (const char c : text) {
        bool ends = false;
        if (c == '"') {
            ends = inQuotes;
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            ends = true;
        } else if (c == '=') {
            inValue = true;
        } else if (inValue) {
            value += c;
        } else {
            name += c;
        }
        if (ends)
            dispatch();
    }
    dispatch();
}

void KovaAppBase::HandleCommandSwitch(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        demo.playingDemo = true;
        demo.recordingDemo = false;
    } else if (name == "-recnum") {
        int keep = std::atoi(value.c_str());
        if (keep <= 0)
            keep = 5;
        const int newest = FindNumberedDemo(demo.demoBaseName, keep, true);
        demo.demoFileName = demo.demoBaseName + std::to_string(newest + 1) + ".dmo";
        demo.recordingDemo = true;
        demo.playingDemo = false;
    } else if (name == "-playnum") {
        const int back = std::max(std::atoi(value.c_str()) - 1, 0);
        const int newest = FindNumberedDemo(demo.demoBaseName, back, false);
        demo.demoFileName = demo.demoBaseName + std::to_string(newest - back) + ".dmo";
        demo.playingDemo = true;
        demo.recordingDemo = false;
    } else if (name == "-record") {
        demo.recordingDemo = true;
        demo.playingDemo = false;
    } else if (name == "-demofile") {
        // The command line is UTF-8; data paths are Windows-1252 text.
        demo.demoFileName = Platform::Utf8ToNarrow(value);
    } else if (name == "-crash") {
        // A real access fault, so that the crash handler reports it: an
        // address in the never-mapped first page, but not null, which the
        // undefined-behaviour checks would catch before the fault. The
        // report holds the switches read so far (a demo recorded with it).
        PublishCrashState();
        // Read through a volatile so the optimiser cannot see the address.
        volatile std::uintptr_t address = 16;
        auto* nowhere = reinterpret_cast<volatile int*>(address);
        *nowhere = 0;
    } else if (name == "-screensaver") {
        screenSaver.screenSaverMode = true;
    } else if (name == "-changedir") {
        // Used by the pre-pass.
    } else {
        ShowPopup(GetStringPropertyOrDefault("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") +
                  Platform::Utf8ToNarrow(name));
        // A mistyped switch must not look like a normal end to whoever started us.
        ExitProgram(ExitFailure);
    }
}

void KovaAppBase::HandlePreParseParam(const std::string& name, const std::string& value)
{
    if (name == "-changedir")
        product.changeDirectory = Platform::Utf8ToNarrow(value);
}

int KovaAppBase::FindNumberedDemo(const std::string& base, int count, bool deleteOldest)
{
    WIN32_FIND_DATAA found;
    const std::string pattern = base + "*.dmo";
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    std::set<int> numbers;
    do {
        // The base, then a decimal number (as "%d" reads it).
        const std::string fileName = found.cFileName;
        if (fileName.compare(0, base.size(), base) != 0)
            continue;
        const char* digits = fileName.c_str() + base.size();
        char* end = nullptr;
        const long number = std::strtol(digits, &end, 10);
        if (end != digits && number >= INT_MIN && number <= INT_MAX)
            numbers.insert(static_cast<int>(number));
    } while (FindNextFileA(find, &found));
    FindClose(find);
    if (numbers.empty())
        return 0;
    if (deleteOldest && static_cast<int>(numbers.size()) >= count) {
        const std::string oldest = base + std::to_string(*numbers.begin()) + ".dmo";
        DeleteFileA(oldest.c_str());
        Platform::FlushPathCache();
    }
    return *numbers.rbegin();
}

} // namespace Kova
