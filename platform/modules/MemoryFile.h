#pragma once
// A file held in memory, read through the decoders' own input callbacks.

#include <tremor/ivorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Little-endian numbers in file bytes.
inline std::uint16_t Little16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Little32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;

    // Like fread: whole items only.
    std::size_t Read(void* buffer, std::size_t itemSize, std::size_t count);
    // Like lseek; -1 for a target outside the file, which leaves the position.
    std::int64_t Seek(std::int64_t offset, int origin);
};

// Reads a whole file (the platform's path rules apply); false when it does not
// open or holds more than maxBytes.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Callbacks of Tremor's ov_open_callbacks over a MemoryFile.
ov_callbacks MemoryFileOggCallbacks();

} // namespace Platform
