#pragma once
// A replay file handed from a second start of the game to the running one:
// the path goes as one line into "replayfile.txt" in the user's data folder,
// and the running game reads it back, trims it and deletes the file. Replay
// paths stay in the file system's own spelling (UTF-8) all the way to the
// open, so a name with any character plays. A command line forwarded by a
// second start arrives in 16-bit units and is decoded, not cut to 8 bits.

#include <string>

namespace Kova {

constexpr const char* HandOverFileName = "replayfile.txt";
// The instance message's code for "a replay path waits in the hand-over file".
constexpr int ReplayHandOverCode = 1001;

std::string HandOverFilePath();
// Writes the (UTF-8) path as one line; false when it cannot be written.
bool WriteHandOverFile(const std::string& path);
// The path the file's bytes hold: the first line, spaces, tabs, carriage
// returns and line feeds trimmed from both ends, as written.
std::string ParseHandOverLine(const std::string& bytes);
// Reads the hand-over file's path and deletes the file; false when there is no file.
bool TakeHandOverFile(std::string& path);

// UTF-16 text (as a forwarded command line carries it) in UTF-8; a lone
// surrogate becomes '?'.
std::string Utf16ToUtf8(const std::wstring& text);

} // namespace Kova
