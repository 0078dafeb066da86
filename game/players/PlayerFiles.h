#pragma once
// The player files' way to the disk: each store's record read from and
// written to its file in the user's data folder, through the application when
// there is one. A save never leaves a half-written file; a read first removes
// what a save interrupted by a kill left beside the file, and keeps a file it
// cannot use aside.

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kova {

class DataSync;

// "userdata/" + name in the user's data folder.
std::string UserDataPath(const std::string& name);

enum class PlayerFileRead {
    Read,
    Missing,        // the file does not open
    Damaged,        // the record threw DataReaderException
    UnknownVersion, // it read, but its version is outside the known ones
};

// The versions a file kind knows, oldest to newest.
struct KnownVersions {
    int oldest;
    int newest;
};

// Reads the file into memory and the record from it with `sync`; the file's
// bytes stay in `bytes`. A damaged file, or one of a version outside `known`,
// is kept aside (KeepFileAsideThroughApp) before the answer: what the record
// took from it is the caller's to keep or drop.
PlayerFileRead ReadPlayerRecord(const std::string& path, KnownVersions known,
                                const std::function<void(DataSync&)>& sync, std::vector<std::uint8_t>& bytes);
// Whether a read left a copy aside.
inline bool WasKeptAside(PlayerFileRead read)
{
    return read == PlayerFileRead::Damaged || read == PlayerFileRead::UnknownVersion;
}
// Keeps bytes that could not be used aside (KeepFileAsideThroughApp) when
// the file lies in the user's data folder; a file from elsewhere (a replay
// dropped on the window or named on the command line) is not the game's to
// move. The kept name, or empty.
std::string KeepUserFileAside(const Platform::Utf8Path& path, const void* bytes, std::size_t count);
// Writes the record with `sync` (the folder is made); false when the file
// could not be written, which leaves the old one as it was.
bool WritePlayerRecord(const std::string& path, const std::function<void(DataSync&)>& sync);

} // namespace Kova
