#pragma once
// The player files' way to the disk: each store's record read from and
// written to its file in the user's data folder, through the application when
// there is one. A save never leaves a half-written file; a read first removes
// what a save interrupted by a kill left beside the file.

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
    Missing, // the file does not open
    Damaged, // the record threw DataReaderException
};

// Reads the file into memory and the record from it with `sync`; the file's
// bytes stay in `bytes`.
PlayerFileRead ReadPlayerRecord(const std::string& path, const std::function<void(DataSync&)>& sync,
                                std::vector<std::uint8_t>& bytes);
// Writes the record with `sync` (the folder is made); false when the file
// could not be written, which leaves the old one as it was.
bool WritePlayerRecord(const std::string& path, const std::function<void(DataSync&)>& sync);

} // namespace Kova
