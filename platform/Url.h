#pragma once
// Opening a web address in the user's browser: the stand-in of ShellExecuteA
// for URLs. Only http:// and https:// addresses are handed on, to xdg-open run
// with an argument vector (never through a shell); anything else is refused.

#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ShellExecuteA's answers at or below 32 are failures.
constexpr std::intptr_t SE_ERR_FNF = 2;
constexpr std::intptr_t SE_ERR_NOASSOC = 31;

// The "open" verb (or none) of a web address (Windows-1252): answers 33 once
// the browser hand-over has started, SE_ERR_NOASSOC for anything that is not
// an http(s) URL or for another verb, SE_ERR_FNF when xdg-open cannot be run.
// The other arguments are not used: parameters would reach the launcher.
std::intptr_t ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                            const char* directory, int show);

namespace Platform {

// "http://" or "https://" (any letter case) and more, without blanks or
// control characters.
bool IsWebUrl(const std::string& url);

// Opens an existing regular file (not a link; Windows-1252 path) in the
// user's browser: xdg-open gets its absolute path as one argument. False for
// anything else, or when xdg-open cannot be run.
bool OpenLocalFile(const std::string& path);

// Shows an existing folder (not a link; Windows-1252 path) in the user's file
// browser: xdg-open gets its absolute path as one argument. Waits until
// xdg-open has ended; false for anything else, or when xdg-open cannot be run
// or reports a failure.
bool OpenFolder(const std::string& path);

// Tests see every launch as its argument vector and answer whether it
// started; nothing is run while one is set. An empty function restores
// running xdg-open.
void SetUrlLauncherForTesting(std::function<bool(const std::vector<std::string>&)> launcher);

} // namespace Platform
