// A profile file read from arbitrary bytes: damaged data ends in
// DataReaderException; a profile that reads writes back a version 28 file
// that reads again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/players/PlayerInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

bool Read(const std::uint8_t* data, std::size_t size, PlayerInfo& profile)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(data, size, false);
        profile.Sync(sync);
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

std::vector<std::uint8_t> Write(PlayerInfo& profile)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(256);
    profile.Sync(sync);
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlayerInfo profile;
    if (!Read(data, size, profile))
        return 0;
    profile.GetNextUnlockNotice();
    profile.CountUnlockedFeatures();
    profile.GetEfficiencyBonus();
    const std::vector<std::uint8_t> first = Write(profile);
    PlayerInfo again;
    if (!Read(first.data(), first.size(), again) || Write(again) != first)
        std::abort();
    return 0;
}
