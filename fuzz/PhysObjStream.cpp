// One level object's common stream form, with its peg state and its motion
// path (and the paths those follow), read from arbitrary bytes. The first byte
// picks the sync purpose (0-3) and, by its bit 2, an emitter in place of a
// plain object, or by bits 3-5 a line (1), polygon (2), brick (3), moving
// ball (4), static ball (5) or hole (6); the second the stream version.
// Damaged data must end in DataReaderException; an object that reads writes
// back, and what it writes reads and writes again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/physics/Brick.h"
#include "game/physics/Emitter.h"
#include "game/physics/Hole.h"
#include "game/physics/Line.h"
#include "game/physics/PhysObj.h"
#include "game/physics/Poly.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

std::vector<std::uint8_t> Write(PhysObj& object, int version, int purpose)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(version);
    sync.SetPurpose(purpose);
    object.Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

bool Read(PhysObj& object, int version, int purpose, const std::uint8_t* data, std::size_t size)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    sync.SetVersion(version);
    sync.SetPurpose(purpose);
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
    const int purpose = data[0] % 4;
    const int version = data[1];
    const bool emitter = (data[0] & 4) != 0;
    const int kind = (data[0] >> 3) & 7;
    const auto make = [emitter, kind]() -> PhysObj* {
        switch (kind) {
        case 1:
            return new Line;
        case 2:
            return new Poly;
        case 3:
            return new Brick;
        case 4:
            return new Ball(false);
        case 5:
            return new Ball(true);
        case 6:
            return new Hole;
        default:
            return emitter ? new Emitter : new PhysObj;
        }
    };
    RefPtr<PhysObj> object(make());
    if (Read(*object, version, purpose, data + 2, size - 2)) {
        // A few steps run the peg and the path on what was read.
        for (int step = 0; step < 3; ++step)
            object->Update();
        const std::vector<std::uint8_t> first = Write(*object, version, purpose);
        RefPtr<PhysObj> again(make());
        if (!Read(*again, version, purpose, first.data(), first.size()) || Write(*again, version, purpose) != first)
            std::abort();
    }
    return 0;
}
