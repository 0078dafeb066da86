#include "framework/resources/DataSyncContainers.h"

#include "tests/framework/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kova;
using KovaTest::Bytes;

namespace {

Bytes Write(const std::function<void(DataSync&)>& sync)
{
    DataSync s;
    DataWriter& writer = s.OpenWriteMemory(0);
    sync(s);
    return Bytes(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

// Reads `bytes` with `sync`; returns how many bytes were left unread.
std::size_t Read(const Bytes& bytes, const std::function<void(DataSync&)>& sync)
{
    DataSync s;
    DataReader& reader = s.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync(s);
    std::size_t left = 0;
    while (reader.HasBytesLeft(left + 1))
        ++left;
    return left;
}

Bytes Int32(int v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A small object family standing in for the physics objects.
struct Node : RefCount {
    static int sLive;
    Node() { ++sLive; }
    ~Node() override { --sLive; }
    virtual int GetType() const { return 1; }
    virtual void Sync(DataSync& sync);

    int value = 0;
    RefPtr<Node> link;
};
int Node::sLive = 0;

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

Node* CreateNode(int type)
{
    return type == 2 ? new Leaf : new Node;
}

void SyncNodeRef(RefPtr<Node>& ref, DataSync& sync)
{
    SyncFactoryRef(
        ref, sync, [](const Node& n) { return n.GetType(); }, CreateNode,
        [](Node& n, DataSync& s) { n.Sync(s); });
}

void SyncPlainNodeRef(RefPtr<Node>& ref, DataSync& sync)
{
    SyncClassRef(
        ref, sync, [] { return new Node; }, [](Node& n, DataSync& s) { n.Sync(s); });
}

void Node::Sync(DataSync& sync)
{
    sync.SyncInt32(value);
    SyncNodeRef(link, sync);
}

void SyncNodeList(DataSync& sync, std::list<RefPtr<Node>>& nodes)
{
    SyncSequence(sync, nodes, SyncNodeRef);
}

class DataSyncGraph : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(Node::sLive, 0) << "objects leaked or freed too often"; }
};

} // namespace

TEST(DataSyncContainers, EmptyAndNegativeCounts)
{
    std::vector<int> empty;
    EXPECT_EQ(Write([&](DataSync& s) { SyncIntVector(s, empty); }), Bytes(4, 0));

    std::vector<int> items = {5};
    const Bytes minusOne = Cat({Int32(-1), Int32(42)});
    EXPECT_EQ(Read(minusOne, [&](DataSync& s) { SyncIntVector(s, items); }), 4u); // only the count was read
    EXPECT_TRUE(items.empty());
}

TEST(DataSyncContainers, CountLimit)
{
    Bytes atLimit = Int32(DataSyncCountLimit);
    atLimit.resize(4 + 4 * DataSyncCountLimit, 0);
    std::vector<int> items;
    EXPECT_EQ(Read(atLimit, [&](DataSync& s) { SyncIntVector(s, items); }), 0u);
    EXPECT_EQ(items.size(), static_cast<std::size_t>(DataSyncCountLimit));

    const Bytes above = Cat({Int32(DataSyncCountLimit + 1), Int32(1)});
    std::vector<std::string> texts = {"old"};
    EXPECT_THROW(Read(above, [&](DataSync& s) { SyncStringVectorLimited(s, texts); }), DataReaderException);
    EXPECT_TRUE(texts.empty());

    // Unlimited containers with a huge count fail at the end of the data, having allocated only what was there.
    const Bytes huge = Cat({Int32(0x7FFFFFFF), Int32(1), Int32(2)});
    std::vector<std::string> strings;
    EXPECT_THROW(Read(huge, [&](DataSync& s) { SyncStringVector(s, strings); }), DataReaderException);
    EXPECT_LE(strings.size(), 4u);
}

TEST(DataSyncContainers, FittedCountsRefuseWhatTheBytesCannotHold)
{
    // Two ints after the count: a set of two fits, three do not; a negative count is refused too.
    const struct {
        int count;
        bool fits;
    } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}, {0x7FFFFFFF, false}};
    for (const auto& c : cases) {
        const Bytes bytes = Cat({Int32(c.count), Int32(7), Int32(8)});
        std::set<int> items = {1};
        if (c.fits) {
            EXPECT_NO_THROW(Read(bytes, [&](DataSync& s) { SyncIntSet(s, items, CountCheck::Fitted); })) << c.count;
        } else {
            EXPECT_THROW(Read(bytes, [&](DataSync& s) { SyncIntSet(s, items, CountCheck::Fitted); }),
                         DataReaderException)
                << c.count;
            EXPECT_TRUE(items.empty()) << "nothing made for " << c.count;
        }
    }
    // A string takes at least its length: four empty strings fit in eight bytes, five do not.
    std::vector<std::string> texts;
    EXPECT_NO_THROW(Read(Cat({Int32(4), Bytes(8, 0)}), [&](DataSync& s) {
        SyncStringVector(s, texts, CountCheck::Fitted);
    }));
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_THROW(Read(Cat({Int32(5), Bytes(8, 0)}), [&](DataSync& s) { SyncStringVector(s, texts, CountCheck::Fitted); }),
                 DataReaderException);
}

TEST(DataSyncContainers, OrderedContainersAndDuplicates)
{
    std::set<std::string> names = {"beta", "alpha", "\xE9t\xE9", "al"};
    const Bytes stored = Write([&](DataSync& s) { SyncStringSet(s, names); });
    EXPECT_EQ(stored, Cat({Int32(4), {2, 0, 'a', 'l'}, {5, 0, 'a', 'l', 'p', 'h', 'a'}, {4, 0, 'b', 'e', 't', 'a'},
                           {3, 0, 0xE9, 't', 0xE9}}));

    std::map<std::string, int> byName;
    byName.emplace("beta", 2);
    byName.emplace("alpha", 1);
    EXPECT_EQ(Write([&](DataSync& s) {
                  SyncMapOf(
                      s, byName, [](std::string& k, DataSync& d) { d.SyncString(k); },
                      [](int& v, DataSync& d) { d.SyncInt32(v); });
              }),
              Cat({Int32(2), {5, 0, 'a', 'l', 'p', 'h', 'a'}, Int32(1), {4, 0, 'b', 'e', 't', 'a'}, Int32(2)}));

    // A set read into a container that holds values keeps only what was read, once each.
    std::set<int> ints = {100, 200};
    Read(Cat({Int32(3), Int32(7), Int32(3), Int32(7)}), [&](DataSync& s) { SyncIntSet(s, ints); });
    EXPECT_EQ(ints, (std::set<int>{3, 7}));

    std::multiset<int> many;
    Read(Cat({Int32(3), Int32(7), Int32(3), Int32(7)}), [&](DataSync& s) { SyncIntMultiset(s, many); });
    EXPECT_EQ(many.size(), 3u);

    // A repeated map key keeps its first entry, whose value the later one overwrites.
    std::map<int, int> map;
    Read(Cat({Int32(2), Int32(1), Int32(10), Int32(1), Int32(20)}), [&](DataSync& s) { SyncIntIntMap(s, map); });
    EXPECT_EQ(map, (std::map<int, int>{{1, 20}}));

    std::multimap<int, std::string> queue = {{2, "b"}, {1, "a"}, {2, "c"}};
    auto syncQueue = [&](DataSync& s) {
        SyncMapOf(
            s, queue, [](int& k, DataSync& d) { d.SyncInt32(k); }, [](std::string& v, DataSync& d) { d.SyncString(v); });
    };
    const Bytes queueBytes = Write(syncQueue);
    queue.clear();
    Read(queueBytes, syncQueue);
    EXPECT_EQ(queue, (std::multimap<int, std::string>{{1, "a"}, {2, "b"}, {2, "c"}}));
}

TEST(DataSyncContainers, PlainInstancesRoundTrip)
{
    std::vector<Vector2> points = {{1.5f, -2}, {0, 3}};
    std::map<int, std::pair<int, int>> stats = {{4, {1, 2}}, {-1, {3, 4}}};
    std::vector<std::string> lines = {"a", "", "ccc"};
    std::map<std::string, std::vector<int>> table = {{"x", {1, 2}}, {"y", {}}};
    enum class Kind : std::uint8_t { A, B = 200 };
    Kind kind = Kind::B;
    auto sync = [&](DataSync& s) {
        SyncPointVector(s, points);
        SyncStatsIntMap(s, stats);
        SyncStringVector(s, lines);
        SyncMapOf(
            s, table, [](std::string& k, DataSync& d) { d.SyncString(k); },
            [](std::vector<int>& v, DataSync& d) { SyncIntVector(d, v); });
        SyncEnumAsByte(kind, s);
    };
    const Bytes bytes = Write(sync);
    const auto originalPoints = points;
    const auto originalStats = stats;
    const auto originalLines = lines;
    const auto originalTable = table;
    points.clear();
    stats.clear();
    lines.clear();
    table = {{"x", {9, 9, 9}}};
    kind = Kind::A;
    EXPECT_EQ(Read(bytes, sync), 0u);
    EXPECT_EQ(points, originalPoints);
    EXPECT_EQ(stats, originalStats);
    EXPECT_EQ(lines, originalLines);
    EXPECT_EQ(table, originalTable);
    EXPECT_EQ(kind, Kind::B);
}

TEST_F(DataSyncGraph, SharedObjectIsWrittenOnceThenByItsId)
{
    {
        RefPtr<Node> shared(new Leaf);
        shared->value = 7;
        static_cast<Leaf*>(shared.Get())->label = "L";
        std::list<RefPtr<Node>> nodes = {shared, shared, nullptr};
        const Bytes bytes = Write([&](DataSync& s) { SyncNodeList(s, nodes); });
        // count, inline (id 1, type 2, value, null link, label), back reference to id 3, null
        EXPECT_EQ(bytes, Cat({Int32(3), Int32(1), Int32(2), Int32(7), Int32(0), {1, 0, 'L'}, Int32(3), Int32(0)}));

        std::list<RefPtr<Node>> back = {RefPtr<Node>(new Node)};
        Read(bytes, [&](DataSync& s) { SyncNodeList(s, back); });
        ASSERT_EQ(back.size(), 3u);
        auto it = back.begin();
        Node* first = it->Get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ((++it)->Get(), first);
        EXPECT_EQ((++it)->Get(), nullptr);
        EXPECT_EQ(first->GetType(), 2);
        EXPECT_EQ(static_cast<Leaf*>(first)->label, "L");
        EXPECT_EQ(first->GetRefCount(), 2); // held by the list only, after the pass
    }
}

TEST_F(DataSyncGraph, NullReferenceReleasesWhatTheCallerHeld)
{
    RefPtr<Node> ref(new Node);
    Read(Int32(0), [&](DataSync& s) { SyncNodeRef(ref, s); });
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(DataSyncGraph, CyclesAndBackReferencesInsideTheirOwnRecord)
{
    RefPtr<Node> a(new Node);
    RefPtr<Node> b(new Node);
    a->value = 1;
    b->value = 2;
    a->link = b;
    b->link = a;
    const Bytes bytes = Write([&](DataSync& s) { SyncNodeRef(a, s); });
    EXPECT_EQ(bytes, Cat({Int32(1), Int32(1), Int32(1), Int32(1), Int32(1), Int32(2), Int32(3)}));
    a->link.Reset();

    RefPtr<Node> back;
    Read(bytes, [&](DataSync& s) { SyncNodeRef(back, s); });
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->link);
    EXPECT_EQ(back->link->value, 2);
    EXPECT_EQ(back->link->link.Get(), back.Get());
    back->link.Reset(); // break the cycle
}

TEST_F(DataSyncGraph, PreRegisteredObjectsTravelAsReferencesOnly)
{
    RefPtr<Node> fixedA(new Node);
    RefPtr<Node> fixedB(new Node);
    RefPtr<Node> mine(new Node);
    mine->link = fixedB;

    DataSync out;
    DataWriter& writer = out.OpenWriteMemory(0);
    out.GetOrAssignObjectId(fixedA.Get());
    out.GetOrAssignObjectId(fixedB.Get());
    SyncNodeRef(mine, out);
    const Bytes bytes(writer.GetData(), writer.GetData() + writer.GetDataLength());
    EXPECT_EQ(bytes, Cat({Int32(1), Int32(1), Int32(0), Int32(4)}));

    RefPtr<Node> copyA(new Node);
    RefPtr<Node> copyB(new Node);
    DataSync in;
    in.OpenReadMemory(bytes.data(), bytes.size(), false);
    in.GetOrAssignObjectId(copyA.Get());
    in.GetOrAssignObjectId(copyB.Get());
    RefPtr<Node> back;
    SyncNodeRef(back, in);
    EXPECT_EQ(back->link.Get(), copyB.Get());
    EXPECT_EQ(in.GetObjectById(5), back.Get());
    in.ResolvePointerFixups();
    EXPECT_THROW(in.GetObjectById(3), DataReaderException);
}

TEST_F(DataSyncGraph, ClassReferenceStoresNoTypeId)
{
    RefPtr<Node> node(new Node);
    node->value = 3;
    const Bytes bytes = Write([&](DataSync& s) { SyncPlainNodeRef(node, s); });
    EXPECT_EQ(bytes, Cat({Int32(1), Int32(3), Int32(0)}));
    RefPtr<Node> back(new Leaf);
    Read(bytes, [&](DataSync& s) { SyncPlainNodeRef(back, s); });
    EXPECT_EQ(back->GetType(), 1);
    EXPECT_EQ(back->value, 3);
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataSyncDamagedGraph : public testing::TestWithParam<DamagedCase> {
protected:
    void TearDown() override { EXPECT_EQ(Node::sLive, 0); }
};

TEST_P(DataSyncDamagedGraph, ThrowsAndFreesWhatItCreated)
{
    std::list<RefPtr<Node>> nodes;
    EXPECT_THROW(Read(GetParam().bytes,
                      [&](DataSync& s) {
                          RefPtr<Stranger> stranger(new Stranger);
                          s.GetOrAssignObjectId(stranger.Get()); // id 3 is not a Node
                          SyncNodeList(s, nodes);
                      }),
                 DataReaderException);
    nodes.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataSyncDamagedGraph,
    testing::Values(DamagedCase{"UnknownId", Cat({Int32(1), Int32(9)})},
                    DamagedCase{"IdTwo", Cat({Int32(1), Int32(2)})},
                    DamagedCase{"WrongClass", Cat({Int32(1), Int32(3)})},
                    DamagedCase{"NegativeId", Cat({Int32(1), Int32(-5)})},
                    // An inline object whose record ends early, after it was registered.
                    DamagedCase{"ShortRecord", Cat({Int32(2), Int32(1), Int32(2), Int32(5), Int32(1), Int32(1)})},
                    // A complete object, then data that ends inside the next element.
                    DamagedCase{"ShortAfterObject", Cat({Int32(2), Int32(1), Int32(1), Int32(5), Int32(0), {1, 0}})}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(DataSyncGraph, GraphBytesAreTheSameInAFile)
{
    KovaTest::TempFolder folder;
    RefPtr<Node> a(new Leaf);
    RefPtr<Node> b(new Node);
    a->link = b;
    std::list<RefPtr<Node>> nodes = {a, b, a};
    std::set<int> ids = {3, 1, 2};
    auto sync = [&](DataSync& s) {
        SyncNodeList(s, nodes);
        SyncIntSet(s, ids);
    };
    const Bytes memory = Write(sync);

    const std::string path = folder.File("graph.dat");
    {
        DataWriter file;
        ASSERT_TRUE(file.OpenFile(path));
        DataSync s(file);
        sync(s);
    }
    EXPECT_EQ(KovaTest::ReadBytes(path), memory);

    DataReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    DataSync s(reader);
    std::list<RefPtr<Node>> back;
    ids.clear();
    SyncNodeList(s, back);
    SyncIntSet(s, ids);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.front().Get(), back.back().Get());
    EXPECT_EQ(back.front()->link.Get(), std::next(back.begin())->Get());
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));
}
