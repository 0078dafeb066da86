#pragma once
// The rules' stream targets: an input is a stream version (int32,
// little-endian) and the bytes read at that version.

#include "framework/resources/DataSync.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kova::Fuzz {

// The version of the input; false when the input is too short or names a
// version no reader accepts.
inline bool SplitVersion(const std::uint8_t*& data, std::size_t& size, int& version)
{
    if (size < 4)
        return false;
    version = static_cast<int>(static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                               static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    data += 4;
    size -= 4;
    return version >= 0 && version <= 82;
}

// One reading pass; false when the data is refused.
template <class SyncFn>
bool ReadPass(const std::uint8_t* data, std::size_t size, int version, SyncFn syncAll)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    sync.SetVersion(version);
    try {
        syncAll(sync);
        sync.ResolvePointerFixups();
    } catch (const DataReaderException&) {
        return false;
    }
    return true;
}

template <class SyncFn>
std::vector<std::uint8_t> WritePass(int version, SyncFn syncAll)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(version);
    syncAll(sync);
    sync.ResolvePointerFixups();
    writer.FlushBits();
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

} // namespace Kova::Fuzz
