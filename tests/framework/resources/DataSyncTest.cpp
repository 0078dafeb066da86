#include "framework/resources/DataSync.h"

#include "tests/framework/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>

using namespace Kova;
using KovaTest::Bytes;

namespace {

Bytes WrittenBytes(const DataWriter& writer)
{
    return Bytes(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

// Runs `sync` writing to memory and to a file; both must give the same bytes.
Bytes WriteBoth(const std::function<void(DataSync&)>& sync)
{
    KovaTest::TempFolder folder;
    DataWriter memory;
    memory.OpenMemory(0);
    DataSync toMemory(memory);
    sync(toMemory);

    const std::string path = folder.File("stream.dat");
    DataWriter file;
    EXPECT_TRUE(file.OpenFile(path));
    DataSync toFile(file);
    sync(toFile);
    file.Close();
    EXPECT_FALSE(file.HasWriteError());

    const Bytes bytes = WrittenBytes(memory);
    EXPECT_EQ(KovaTest::ReadBytes(path), bytes);
    return bytes;
}

struct AllKinds {
    int i32 = 0, u16 = 0, s16 = 0, u8 = 0, s8 = 0;
    bool byteBool = false;
    bool bits[11] = {};
    float f = 0;
    double d = 0;
    std::string text;
    std::uint8_t raw[5] = {};

    void Sync(DataSync& sync)
    {
        sync.SyncInt32(i32);
        sync.SyncIntAsUInt16(u16);
        sync.SyncIntAsInt16(s16);
        for (int i = 0; i < 3; ++i)
            sync.SyncBool(bits[i]);
        sync.SyncIntAsUInt8(u8);
        sync.SyncIntAsInt8(s8);
        sync.SyncBoolByte(byteBool);
        for (int i = 3; i < 11; ++i)
            sync.SyncBool(bits[i]);
        sync.SyncFloat(f);
        sync.SyncDouble(d);
        sync.SyncString(text);
        sync.SyncBytes(raw, sizeof(raw));
    }

    bool operator==(const AllKinds& o) const
    {
        return i32 == o.i32 && u16 == o.u16 && s16 == o.s16 && u8 == o.u8 && s8 == o.s8 && byteBool == o.byteBool &&
               std::memcmp(bits, o.bits, sizeof(bits)) == 0 && f == o.f && d == o.d && text == o.text &&
               std::memcmp(raw, o.raw, sizeof(raw)) == 0;
    }
};

AllKinds SampleValues()
{
    AllKinds v;
    v.i32 = -123456789;
    v.u16 = 65535;
    v.s16 = -2;
    v.u8 = 200;
    v.s8 = -100;
    v.byteBool = true;
    const bool bits[11] = {true, false, true, true, true, false, false, true, true, false, true};
    std::memcpy(v.bits, bits, sizeof(bits));
    v.f = 3.25f;
    v.d = -1.0 / 3.0;
    v.text = std::string("caf\xE9 \0x", 7);
    const std::uint8_t raw[5] = {0, 0xFF, 0x80, 1, 2};
    std::memcpy(v.raw, raw, sizeof(raw));
    return v;
}

} // namespace

TEST(DataSync, EveryValueKindRoundTripsThroughMemoryAndFile)
{
    KovaTest::TempFolder folder;
    AllKinds written = SampleValues();
    const Bytes bytes = WriteBoth([&](DataSync& sync) { written.Sync(sync); });
    // 4+2+2 +1 (3 bools) +1+1+1 +1 (8 bools) +4+8 +2+7 +5
    EXPECT_EQ(bytes.size(), 39u);

    AllKinds fromMemory;
    DataSync reading;
    reading.OpenReadMemory(bytes.data(), bytes.size(), false);
    fromMemory.Sync(reading);
    EXPECT_EQ(fromMemory, written);
    EXPECT_FALSE(reading.GetReader()->HasBytesLeft(1));

    const std::string path = folder.File("values.dat");
    KovaTest::WriteBytes(path, bytes);
    DataReader file;
    ASSERT_TRUE(file.OpenFile(path));
    DataSync fromFileSync(file);
    AllKinds fromFile;
    fromFile.Sync(fromFileSync);
    EXPECT_EQ(fromFile, written);
}

struct ByteCase {
    const char* name;
    std::function<void(DataSync&)> write;
    Bytes expected;
};

void PrintTo(const ByteCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataSyncBytes : public testing::TestWithParam<ByteCase> {};

TEST_P(DataSyncBytes, MemoryAndFileHoldTheseBytes)
{
    EXPECT_EQ(WriteBoth(GetParam().write), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataSyncBytes,
    testing::Values(
        ByteCase{"EmptyString", [](DataSync& s) { std::string e; s.SyncString(e); }, {0, 0}},
        ByteCase{"NineBools",
                 [](DataSync& s) {
                     const bool values[9] = {true, false, false, true, false, false, false, true, true};
                     for (bool v : values)
                         s.SyncBool(v);
                 },
                 {0x89, 0x01}},
        ByteCase{"BoolInt32Bool",
                 [](DataSync& s) {
                     bool t = true;
                     int v = 0x01020304;
                     s.SyncBool(t);
                     s.SyncInt32(v);
                     s.SyncBool(t);
                 },
                 {0x01, 4, 3, 2, 1, 0x01}},
        ByteCase{"EightTrue",
                 [](DataSync& s) {
                     for (int i = 0; i < 8; ++i) {
                         bool t = true;
                         s.SyncBool(t);
                     }
                 },
                 {0xFF}},
        ByteCase{"RunsSeparatedByReset",
                 [](DataSync& s) {
                     bool t = true, f = false;
                     s.SyncBool(t);
                     s.SyncBool(t);
                     s.ResetBitPacking();
                     s.SyncBool(f);
                 },
                 {0x03, 0x00}},
        ByteCase{"NarrowIntsKeepLowBits",
                 [](DataSync& s) {
                     int a = 40000, b = -1, c = 0x1FF;
                     s.SyncIntAsInt16(a);
                     s.SyncIntAsUInt16(b);
                     s.SyncIntAsInt8(c);
                 },
                 {0x40, 0x9C, 0xFF, 0xFF, 0xFF}}),
    [](const testing::TestParamInfo<ByteCase>& info) { return info.param.name; });

TEST(DataSync, StringLengthAndLongStrings)
{
    std::string text(300, 'x');
    Bytes bytes = WriteBoth([&](DataSync& s) { s.SyncString(text); });
    ASSERT_EQ(bytes.size(), 302u);
    EXPECT_EQ(bytes[0], 0x2C);
    EXPECT_EQ(bytes[1], 0x01);

    // The 16-bit length wraps: 70000 bytes store 4464 of them and the stream stays readable.
    std::string longText(70000, 'y');
    int after = 99;
    bytes = WriteBoth([&](DataSync& s) {
        s.SyncString(longText);
        s.SyncInt32(after);
    });
    EXPECT_EQ(bytes.size(), 2u + 4464u + 4u);
    DataSync reading;
    reading.OpenReadMemory(bytes.data(), bytes.size(), false);
    std::string back;
    int afterBack = 0;
    reading.SyncString(back);
    reading.SyncInt32(afterBack);
    EXPECT_EQ(back, std::string(4464, 'y'));
    EXPECT_EQ(afterBack, 99);
}

TEST(DataSync, NarrowFormsExtendAsTheirKindSays)
{
    const Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x40, 0x9C, 0x02};
    DataSync s;
    s.OpenReadMemory(bytes.data(), bytes.size(), false);
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    bool f = false;
    s.SyncIntAsInt16(a);
    s.SyncIntAsUInt16(b);
    s.SyncIntAsInt8(c);
    s.SyncIntAsUInt8(d);
    s.SyncIntAsInt16(e);
    s.SyncBoolByte(f);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 65535);
    EXPECT_EQ(c, -128);
    EXPECT_EQ(d, 128);
    EXPECT_EQ(e, -25536);
    EXPECT_TRUE(f); // any non-zero byte
}

TEST(DataSync, BooleanRunsRead)
{
    // First value a boolean: read from the first byte. A byte-level value ends the run.
    const Bytes bytes = {0x05, 0x07, 0x00, 0x02};
    DataSync s;
    s.OpenReadMemory(bytes.data(), bytes.size(), false);
    bool b[3] = {};
    for (bool& v : b)
        s.SyncBool(v);
    EXPECT_TRUE(b[0]);
    EXPECT_FALSE(b[1]);
    EXPECT_TRUE(b[2]);
    int byte = 0;
    s.SyncIntAsUInt8(byte);
    EXPECT_EQ(byte, 7);
    bool next = true;
    s.SyncBool(next);
    EXPECT_FALSE(next);
    s.ResetBitPacking();
    s.SyncBool(next);
    EXPECT_FALSE(next); // bit 0 of 0x02
    s.SyncBool(next);
    EXPECT_TRUE(next);

    // Nine in a row: the ninth is bit 0 of the second byte.
    const Bytes nine = {0x89, 0x01};
    s.OpenReadMemory(nine.data(), nine.size(), false);
    std::string read;
    for (int i = 0; i < 9; ++i) {
        bool v = false;
        s.SyncBool(v);
        read += v ? '1' : '0';
    }
    EXPECT_EQ(read, "100100011");
    EXPECT_FALSE(s.GetReader()->HasBytesLeft(1));
}

TEST(DataSync, ShortDataThrowsAndLeavesTheReaderOpen)
{
    const Bytes three = {1, 2, 3};
    DataReader reader;
    reader.OpenMemory(three.data(), three.size(), false);
    EXPECT_THROW(reader.ReadInt32(), DataReaderException);
    EXPECT_THROW(reader.ReadInt32(), DataReaderException);
    EXPECT_EQ(reader.ReadInt16(), 0x0201); // nothing was consumed by the failed reads

    const Bytes ten(10, 0);
    reader.OpenMemory(ten.data(), ten.size(), false);
    std::uint8_t sink[10];
    reader.ReadBytes(sink, 10);
    EXPECT_THROW(reader.ReadByte(), DataReaderException);
    EXPECT_THROW(reader.ReadBool(), DataReaderException);

    // A damaged string length allocates nothing and throws.
    const Bytes badString = {0xFF, 0xFF, 'a'};
    reader.OpenMemory(badString.data(), badString.size(), false);
    std::string text = "kept";
    EXPECT_THROW(reader.ReadString(text), DataReaderException);
    EXPECT_EQ(text, "kept");

    try {
        reader.ReadInt32();
        FAIL();
    } catch (const DataReaderException& e) {
        EXPECT_EQ(e.GetText(), "");
    }
}

TEST(DataSync, ReadsWithoutASourceThrow)
{
    DataReader reader;
    EXPECT_THROW(reader.ReadByte(), DataReaderException);
    EXPECT_THROW(reader.ReadBytesInPlace(1), DataReaderException);

    KovaTest::TempFolder folder;
    const std::string path = folder.File("short.dat");
    KovaTest::WriteBytes(path, {1, 2, 3});
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_FALSE(reader.HasBytesLeft(1));
    EXPECT_THROW(reader.ReadBytesInPlace(1), DataReaderException);
    EXPECT_THROW(reader.ReadInt32(), DataReaderException);
    EXPECT_FALSE(reader.OpenFile(folder.File("missing.dat")));
    EXPECT_THROW(reader.ReadByte(), DataReaderException);
}

TEST(DataSync, ReadBytesInPlacePointsIntoTheBlock)
{
    const Bytes bytes = {1, 2, 3, 4, 5};
    DataReader reader;
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    reader.ReadByte();
    EXPECT_EQ(reader.ReadBytesInPlace(3), bytes.data() + 1);
    EXPECT_TRUE(reader.HasBytesLeft(1));
    EXPECT_FALSE(reader.HasBytesLeft(2));
    EXPECT_THROW(reader.ReadBytesInPlace(2), DataReaderException);
}

TEST(DataSync, OwnedBlockIsFreedOnClose)
{
    auto* block = new std::uint8_t[4]{1, 0, 0, 0};
    DataSync s;
    s.OpenReadMemory(block, 4, true);
    int v = 0;
    s.SyncInt32(v);
    EXPECT_EQ(v, 1);
    s.Reset(); // the leak checker fails the test if the block is not freed
}

TEST(DataSync, WriterMemoryGrowth)
{
    struct Step {
        std::size_t initial;
        std::size_t writes[2];
        std::size_t capacity;
    };
    const Step steps[] = {{0, {0, 0}, 32}, {10, {0, 0}, 32}, {0, {33, 0}, 64}, {0, {200, 0}, 256}, {100, {90, 20}, 200}};
    for (const Step& step : steps) {
        DataWriter writer;
        writer.OpenMemory(step.initial);
        for (std::size_t n : step.writes) {
            const Bytes chunk(n, 0xAB);
            writer.WriteBytes(chunk.data(), n);
        }
        EXPECT_EQ(writer.GetCapacity(), step.capacity) << step.initial << " " << step.writes[0];
        EXPECT_EQ(writer.GetDataLength(), step.writes[0] + step.writes[1]);
    }
}

TEST(DataSync, WriterRefusesALengthThatWouldWrapItsSize)
{
    DataWriter writer;
    writer.OpenMemory(0);
    const std::uint8_t byte = 1;
    writer.WriteBytes(&byte, 1);
    EXPECT_THROW(writer.WriteBytes(&byte, SIZE_MAX), std::bad_alloc);
    EXPECT_EQ(WrittenBytes(writer), Bytes{1});
}

TEST(DataSync, PatchInt32StaysWithinTheCapacity)
{
    DataWriter writer;
    writer.OpenMemory(32);
    int zero = 0;
    DataSync s(writer);
    s.SyncInt32(zero);
    writer.PatchInt32(0x11223344, 0);
    writer.PatchInt32(0x55, 29); // would reach byte 32
    writer.PatchInt32(0x66, 28);
    EXPECT_EQ(WrittenBytes(writer), (Bytes{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(writer.GetData()[28], 0x66);
    EXPECT_EQ(writer.GetData()[29], 0x00);
}

TEST(DataSync, OperationsWithoutDirectionDoNothing)
{
    DataSync s;
    int v = 5;
    std::string text = "t";
    s.SyncInt32(v);
    s.SyncString(text);
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(s.IsReading());
    EXPECT_FALSE(s.IsWriting());

    DataWriter closed;
    closed.WriteInt32(1);
    closed.WriteBool(true);
    EXPECT_EQ(closed.GetDataLength(), 0u);
}

namespace {

// A top-level record: its version first, then fields gated by the version that added them.
struct Profile {
    static constexpr int CurrentVersion = 3;
    int coins = 0;
    std::string title = "none"; // added in version 2
    bool hardMode = false;       // added in version 3

    void Sync(DataSync& sync)
    {
        int version = CurrentVersion;
        sync.SyncInt32(version);
        if (version > CurrentVersion)
            throw DataReaderException("newer");
        sync.SetVersion(version);
        sync.SyncInt32(coins);
        if (sync.GetVersion() >= 2)
            sync.SyncString(title);
        if (sync.GetVersion() >= 3)
            sync.SyncBool(hardMode);
    }
};

} // namespace

TEST(DataSync, StreamVersionGatesFields)
{
    Profile written;
    written.coins = 12;
    written.title = "ace";
    written.hardMode = true;
    const Bytes current = WriteBoth([&](DataSync& s) { written.Sync(s); });
    EXPECT_EQ(current.size(), 4u + 4u + 5u + 1u);

    Profile back;
    DataSync s;
    s.OpenReadMemory(current.data(), current.size(), false);
    back.Sync(s);
    EXPECT_EQ(s.GetVersion(), 3);
    EXPECT_EQ(back.title, "ace");
    EXPECT_TRUE(back.hardMode);

    const Bytes version1 = {1, 0, 0, 0, 7, 0, 0, 0};
    Profile old;
    s.OpenReadMemory(version1.data(), version1.size(), false);
    old.Sync(s);
    EXPECT_EQ(old.coins, 7);
    EXPECT_EQ(old.title, "none");
    EXPECT_FALSE(old.hardMode);

    const Bytes newer = {4, 0, 0, 0};
    s.OpenReadMemory(newer.data(), newer.size(), false);
    EXPECT_THROW(old.Sync(s), DataReaderException);
}

TEST(DataSync, FileWriterReplacesTheTargetOnlyWhenComplete)
{
    KovaTest::TempFolder folder;
    const std::string path = folder.File("player.dat");
    KovaTest::WriteBytes(path, {9, 9, 9});

    DataWriter writer;
    ASSERT_TRUE(writer.OpenFile(path));
    writer.WriteInt32(1);
    EXPECT_EQ(KovaTest::ReadBytes(path), (Bytes{9, 9, 9})); // untouched until Close
    writer.Close();
    EXPECT_FALSE(writer.HasWriteError());
    EXPECT_EQ(KovaTest::ReadBytes(path), (Bytes{1, 0, 0, 0}));

    // Nothing but the target is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1);

    EXPECT_FALSE(writer.OpenFile((folder.Path() / "no/such/folder/x.dat").string()));
}

TEST(DataSync, FailedFileWriteIsReportedAndKeepsTheOldFile)
{
    KovaTest::TempFolder folder;
    const std::string path = folder.File("save.dat");
    KovaTest::WriteBytes(path, {1, 2, 3});

    // A file-size limit makes the writes fail the way a full disk would.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    DataWriter writer;
    const bool opened = writer.OpenFile(path);
    if (opened) {
        const Bytes big(100000, 0x5A);
        writer.WriteBytes(big.data(), big.size());
        writer.Close();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(opened);
    EXPECT_TRUE(writer.HasWriteError());
    EXPECT_EQ(KovaTest::ReadBytes(path), (Bytes{1, 2, 3}));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1);

    // The error is sticky until the next open.
    ASSERT_TRUE(writer.OpenFile(path));
    EXPECT_FALSE(writer.HasWriteError());
}
