// Reads arbitrary bytes as a stream of every value kind, container and object
// reference. Damaged input must end in DataReaderException, never in a crash,
// an out-of-bounds read or an allocation sized by a stored count. A stream that
// reads completely must write back and read again to the same bytes.

#include "framework/resources/DataSyncContainers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kova;

namespace {

struct Node;
std::vector<RefPtr<Node>>* gCreated = nullptr;

struct Node : RefCount {
    virtual int GetType() const { return 1; }
    virtual void Sync(DataSync& sync);
    int value = 0;
    bool flag = false;
    RefPtr<Node> link;
    RefPtr<Node> buddy;
};

struct Leaf : Node {
    int GetType() const override { return 2; }
    void Sync(DataSync& sync) override
    {
        Node::Sync(sync);
        sync.SyncString(label);
    }
    std::string label;
};

struct Stranger : RefCount {};

Node* Remember(Node* node)
{
    gCreated->push_back(RefPtr<Node>(node));
    return node;
}

void SyncNodeRef(RefPtr<Node>& ref, DataSync& sync)
{
    SyncFactoryRef(
        ref, sync, [](const Node& n) { return n.GetType(); },
        [](int type) { return Remember(type == 2 ? new Leaf : new Node); }, [](Node& n, DataSync& s) { n.Sync(s); });
}

void Node::Sync(DataSync& sync)
{
    sync.SyncInt32(value);
    sync.SyncBool(flag);
    SyncNodeRef(link, sync);
    // A class reference: only a plain Node may be read back through it.
    SyncClassRef(
        buddy, sync, [] { return Remember(new Node); }, [](Node& n, DataSync& s) { n.Node::Sync(s); });
}

struct Record {
    int i32 = 0, u16 = 0, s16 = 0, u8 = 0, s8 = 0;
    bool byteBool = false, bits[3] = {};
    float f = 0;
    double d = 0;
    std::string text;
    std::vector<int> ints;
    std::set<std::string> names;
    std::map<int, std::pair<int, int>> stats;
    std::list<RefPtr<Node>> nodes;
    std::vector<Vector2> points;
    std::uint8_t raw[4] = {};

    void Sync(DataSync& sync)
    {
        int version = 2;
        sync.SyncInt32(version);
        sync.SetVersion(version);
        sync.SyncInt32(i32);
        sync.SyncIntAsUInt16(u16);
        sync.SyncIntAsInt16(s16);
        sync.SyncIntAsUInt8(u8);
        sync.SyncIntAsInt8(s8);
        sync.SyncBoolByte(byteBool);
        for (bool& b : bits)
            sync.SyncBool(b);
        sync.SyncFloat(f);
        sync.SyncDouble(d);
        sync.SyncString(text);
        SyncIntVector(sync, ints);
        SyncStringSet(sync, names);
        SyncStatsIntMap(sync, stats);
        SyncSequence(sync, nodes, SyncNodeRef);
        if (sync.GetVersion() >= 2) {
            SyncPointVector(sync, points);
            sync.SyncBytes(raw, sizeof(raw));
        }
        sync.ResolvePointerFixups();
    }
};

std::vector<std::uint8_t> WriteRecord(Record& record)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(0);
    record.Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

bool ReadRecord(const std::uint8_t* data, std::size_t size, Record& record)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    // A foreign object under id 3: a back reference to it must be refused.
    RefPtr<Stranger> stranger(new Stranger);
    if (size > 0 && data[0] == 0x33)
        sync.GetOrAssignObjectId(stranger.Get());
    try {
        record.Sync(sync);
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

// Objects may refer to each other in cycles: break them so everything is freed.
void ReleaseCreated(std::vector<RefPtr<Node>>& created)
{
    for (auto& node : created) {
        node->link.Reset();
        node->buddy.Reset();
    }
    created.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<RefPtr<Node>> created;
    gCreated = &created;
    {
        Record record;
        if (ReadRecord(data, size, record)) {
            const std::vector<std::uint8_t> first = WriteRecord(record);
            Record again;
            if (!ReadRecord(first.data(), first.size(), again))
                std::abort();
            if (WriteRecord(again) != first)
                std::abort();
        }
    }
    ReleaseCreated(created);
    gCreated = nullptr;
    return 0;
}
