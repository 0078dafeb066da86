// The board's presentation state from a saved game or replay: the effects, the
// floating texts and the sound queue, each read at the stream version the
// first byte gives (the second byte picks the stream). Damaged data ends in
// DataReaderException; a stream that reads writes back, and what it writes
// reads and writes again to the same bytes.

#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/PhysObjLinks.h"
#include "game/presentation/SoundMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

// Linked objects as the board's records carry them: a type id and one number.
struct FuzzObject : RefCount {
    int number = 0;
};

class FuzzLinks : public PhysObjLinks {
public:
    void SyncRef(DataSync& sync, PhysObjLink& link) override
    {
        RefPtr<FuzzObject> object(static_cast<FuzzObject*>(link.Get()));
        SyncFactoryRef<FuzzObject>(
            object, sync, [](FuzzObject&) { return 1; }, [](int type) { return type == 1 ? new FuzzObject : nullptr; },
            [](FuzzObject& o, DataSync& s) { s.SyncInt32(o.number); });
        link = object.Get();
    }
    Vector2 GetCenter(const RefCount&) const override { return {}; }
};

template <class State>
std::vector<std::uint8_t> Write(State& state, int version)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(version);
    state.Sync(sync);
    sync.ResolvePointerFixups();
    writer.FlushBits();
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

template <class State>
bool Read(State& state, int version, const std::uint8_t* data, std::size_t size)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    sync.SetVersion(version);
    try {
        state.Sync(sync);
    } catch (const DataReaderException&) {
        return false;
    }
    sync.ResolvePointerFixups();
    return true;
}

template <class State>
void RoundTrip(int version, const std::uint8_t* data, std::size_t size)
{
    State first;
    if (!Read(first, version, data, size))
        return;
    const std::vector<std::uint8_t> written = Write(first, version);
    State second;
    if (!Read(second, version, written.data(), written.size()))
        std::abort();
    if (Write(second, version) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static FuzzLinks links;
    SetPhysObjLinks(&links);
    const int version = data[0];
    switch (data[1] % 3) {
    case 0:
        RoundTrip<EffectMgr>(version, data + 2, size - 2);
        break;
    case 1:
        RoundTrip<FloatingTextMgr>(version, data + 2, size - 2);
        break;
    default:
        RoundTrip<SoundMgr>(version, data + 2, size - 2);
        break;
    }
    return 0;
}
