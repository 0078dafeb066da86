// A player statistics file read from arbitrary bytes: damaged data ends in
// DataReaderException; a store that reads writes back a version 3 file that
// reads again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/app/PlayerStats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

bool Read(const std::uint8_t* data, std::size_t size, PlayerStats& stats)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(data, size, false);
        stats.Sync(sync);
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

std::vector<std::uint8_t> Write(PlayerStats& stats)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(256);
    stats.Sync(sync);
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlayerStats stats;
    if (!Read(data, size, stats))
        return 0;
    const std::vector<std::uint8_t> first = Write(stats);
    PlayerStats again;
    if (!Read(first.data(), first.size(), again) || Write(again) != first)
        std::abort();
    return 0;
}
