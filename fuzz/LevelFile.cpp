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

// The objects, and whether the framing says the editor wrote them.
bool Read(const std::uint8_t* data, std::size_t size, PhysObjList& objects, bool& editorFile)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    try {
        objects = ReadLevelStream(sync);
    } catch (const DataReaderException&) {
        return false;
    }
    editorFile = sync.GetPurpose() == SyncPurposeLevelFile;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PhysObjList objects;
    bool editorFile = false;
    if (Read(data, size, objects, editorFile)) {
        const std::vector<std::uint8_t> first = WriteLevelBytes(objects, editorFile);
        PhysObjList again;
        bool againEditor = false;
        if (!Read(first.data(), first.size(), again, againEditor) || againEditor != editorFile ||
            again.size() != objects.size() || WriteLevelBytes(again, editorFile) != first)
            std::abort();
    }
    return 0;
}
