// One level object's common stream form, with its peg state and its motion
// path (and the paths those follow), read from arbitrary bytes. The first byte
// picks the sync purpose (0-3), the second the stream version. Damaged data
// must end in DataReaderException; an object that reads writes back, and what
// it writes reads and writes again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/physics/PhysObj.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

std::vector<std::uint8_t> Write(PhysObj& object, int version)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(version);
    object.Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

bool Read(PhysObj& object, int version, const std::uint8_t* data, std::size_t size)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    sync.SetVersion(version);
    try {
        object.Sync(sync);
    } catch (const DataReaderException&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    gSyncPurpose = data[0] % 4;
    const int version = data[1];
    RefPtr<PhysObj> object(new PhysObj);
    if (Read(*object, version, data + 2, size - 2)) {
        // A few steps run the peg and the path on what was read.
        for (int step = 0; step < 3; ++step)
            object->Update();
        const std::vector<std::uint8_t> first = Write(*object, version);
        RefPtr<PhysObj> again(new PhysObj);
        if (!Read(*again, version, first.data(), first.size()) || Write(*again, version) != first)
            std::abort();
    }
    gSyncPurpose = SyncPurposeState;
    return 0;
}
