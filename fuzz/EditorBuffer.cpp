// The level editor's object buffer as a paste reads it (a numbered buffer's
// file or the clipboard): damaged data must end in DataReaderException, and
// the objects read write back as a level file that reads again.

#include "framework/resources/DataSync.h"
#include "game/editor/LevelEditor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    PhysObjList objects;
    std::vector<RefPtr<Mover>> movers;
    try {
        objects = LevelEditor::ReadBufferObjects(bytes, nullptr, 1, movers);
    } catch (const DataReaderException&) {
        return 0;
    }
    const std::vector<std::uint8_t> level = WriteLevelBytes(objects, true);
    if (ReadLevelBytes(level.data(), level.size(), false).size() != objects.size())
        std::abort();
    return 0;
}
