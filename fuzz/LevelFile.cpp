// A level file read from arbitrary bytes: the framing, object records of
// every class and the references between them. Damaged data must end in
// DataReaderException; a file that reads writes back, and what it writes
// reads and writes again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/physics/LevelFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

bool Read(const std::uint8_t* data, std::size_t size, PhysObjList& objects)
{
    try {
        objects = ReadLevelBytes(data, size);
    } catch (const DataReaderException&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PhysObjList objects;
    if (Read(data, size, objects)) {
        const bool editorFile = gSyncPurpose == SyncPurposeLevelFile;
        const std::vector<std::uint8_t> first = WriteLevelBytes(objects, editorFile);
        PhysObjList again;
        if (!Read(first.data(), first.size(), again) || again.size() != objects.size() ||
            WriteLevelBytes(again, editorFile) != first)
            std::abort();
    }
    gSyncPurpose = SyncPurposeState;
    return 0;
}
