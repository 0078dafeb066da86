#pragma once
// zenity, the stand-in of the system's small dialogs (file choosers, a text
// prompt), run with an argument vector: no shell sees any text.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct ZenityAnswer {
    int exitStatus = 0;
    // UTF-8, at most the asked-for length; the rest is drained unread.
    std::string output;
};

// Runs zenity (arguments[0] is "zenity", found on PATH) with standard input
// from /dev/null and waits for it; nothing when it could not be started or
// did not exit normally.
std::optional<ZenityAnswer> RunZenity(const std::vector<std::string>& arguments, std::size_t maxOutput);

} // namespace Platform
