#pragma once
// The stdio-shaped functions through which every data file is read. With an
// archive set published in the process they go through it, so read modes find
// files inside mounted archives first; without one they use the C runtime.
// Either way the caller holds a PakFileHandle until PakFileClose.

#include "framework/resources/PakInterfaceBase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kova {

// Null when the name is in no mounted archive (or the mode is not a read
// mode) and the file does not open either.
PakFileHandle* PakFileOpen(const std::string& name, const char* mode);
int PakFileClose(PakFileHandle* handle);
int PakFileSeek(PakFileHandle* handle, long offset, int origin);
long PakFileTell(PakFileHandle* handle);
std::size_t PakFileRead(void* buffer, std::size_t itemSize, std::size_t itemCount, PakFileHandle* handle);
int PakFileGetChar(PakFileHandle* handle);
int PakFileUngetChar(int c, PakFileHandle* handle);
int PakFileEof(PakFileHandle* handle);
// The whole file PakFileOpen would open for reading, without a handle; false
// when it does not open or a read fails.
bool PakFileReadAll(const std::string& name, std::vector<std::uint8_t>& bytes);

// Which of `names` (file names without a folder) PakFileOpen would find in
// the folder for reading, in a mounted archive or on disk, without opening
// any; nothing when the folder cannot be looked at (then only opening tells).
// Meant for optional files: one look at the folder answers for all the names.
std::optional<std::vector<bool>> PakFilesExist(const std::string& folder, const std::vector<std::string>& names);

} // namespace Kova
