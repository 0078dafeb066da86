// The profile list read from arbitrary bytes: damaged data ends in
// DataReaderException; a list that reads writes back a version 2 file that
// reads again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/players/ProfileMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

bool Read(const std::uint8_t* data, std::size_t size, ProfileMgr& list)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(data, size, false);
        list.Sync(sync);
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

std::vector<std::uint8_t> Write(ProfileMgr& list)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    list.Sync(sync);
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ProfileMgr list;
    if (!Read(data, size, list))
        return 0;
    if (list.GetNextId() < 1 || list.GetNextStamp() < 1)
        std::abort();
    const std::vector<std::uint8_t> first = Write(list);
    ProfileMgr again;
    if (!Read(first.data(), first.size(), again) || Write(again) != first)
        std::abort();
    return 0;
}
