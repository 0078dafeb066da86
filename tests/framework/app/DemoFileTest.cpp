// The demo file's layout: what is written, what is read back, and the exact
// errors of files that cannot be played.

#include "framework/app/DemoFile.h"

#include "framework/resources/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kova {
namespace {

// A file built field by field, as the layout gives it.
class FileBytes {
public:
    FileBytes& U32(std::uint32_t value)
    {
        mBuffer.WriteInt32(value);
        return *this;
    }
    FileBytes& U16(std::uint16_t value)
    {
        mBuffer.WriteInt16(value);
        return *this;
    }
    FileBytes& Text(const std::string& text)
    {
        mBuffer.WriteBytes(text.data(), text.size());
        return *this;
    }
    FileBytes& Bytes(const std::vector<std::uint8_t>& bytes)
    {
        mBuffer.WriteBytes(bytes.data(), bytes.size());
        return *this;
    }
    std::vector<std::uint8_t> Get() const
    {
        return std::vector<std::uint8_t>(mBuffer.GetData(), mBuffer.GetData() + mBuffer.GetDataLength());
    }

private:
    Buffer mBuffer;
};

struct Parsed {
    bool ok = false;
    std::string error;
    bool seedRead = false;
    DemoFileContents contents;
};

Parsed Parse(const std::vector<std::uint8_t>& bytes, const std::string& version = "1.0")
{
    Parsed parsed;
    parsed.ok = ParseDemoFile(bytes.data(), bytes.size(), version, parsed.contents, parsed.error, &parsed.seedRead);
    return parsed;
}

TEST(DemoFileTest, WrittenFilesHoldTheLayoutAndReadBack)
{
    DemoFileContents contents;
    contents.randomSeed = -5;
    contents.productVersion = "1.0";
    contents.markers = {{"Start", 10}, {"Boss", 300}};
    contents.demoLength = 1234;
    contents.stream = {0xAB, 0x01};
    const std::vector<std::uint8_t> bytes = SerializeDemoFile(contents);

    const std::vector<std::uint8_t> expected = FileBytes()
                                                   .U32(0x42BEEF78)
                                                   .U32(2)
                                                   .U32(0xFFFFFFFB)
                                                   .U16(3)
                                                   .Text("1.0")
                                                   .U32(4 + 2 + 5 + 4 + 2 + 4 + 4)
                                                   .U32(2)
                                                   .U16(5)
                                                   .Text("Start")
                                                   .U32(10)
                                                   .U16(4)
                                                   .Text("Boss")
                                                   .U32(300)
                                                   .U32(1234)
                                                   .Bytes({0xAB, 0x01})
                                                   .Get();
    EXPECT_EQ(bytes, expected);

    const Parsed parsed = Parse(bytes);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.contents.randomSeed, -5);
    EXPECT_EQ(parsed.contents.demoLength, 1234);
    ASSERT_EQ(parsed.contents.markers.size(), 2u);
    EXPECT_EQ(parsed.contents.markers[1].name, "Boss");
    EXPECT_EQ(parsed.contents.markers[1].updateCount, 300);
    EXPECT_EQ(parsed.contents.stream, (std::vector<std::uint8_t>{0xAB, 0x01}));
}

TEST(DemoFileTest, AVersionOneFileHasNoMarkerBlock)
{
    const Parsed parsed = Parse(FileBytes().U32(0x42BEEF78).U32(1).U32(77).U16(3).Text("1.0").U32(50).Bytes({7}).Get());
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.contents.demoLength, 50);
    EXPECT_TRUE(parsed.contents.markers.empty());
    EXPECT_EQ(parsed.contents.stream, std::vector<std::uint8_t>{7});
}

TEST(DemoFileTest, FilesThatCannotBePlayedAreRefusedWithTheirReason)
{
    const auto header = [](const std::string& version) {
        return FileBytes().U32(0x42BEEF78).U32(2).U32(99).U16(static_cast<std::uint16_t>(version.size())).Text(version);
    };
    const std::string invalid = "Invalid demo file.";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string error;
        bool seedRead;
    };
    const Case cases[] = {
        {"empty", {}, invalid, false},
        {"another magic", FileBytes().U32(0x42BEEF79).U32(2).U32(1).Get(), invalid, false},
        {"ends in the header", FileBytes().U32(0x42BEEF78).U32(2).Get(), invalid, false},
        {"another product version", header("0.9").U32(4).U32(0).U32(10).Bytes({1}).Get(),
         "This demo file appears to be for '0.9'", true},
        {"a marker block as large as the rest", header("1.0").U32(9).U32(0).U32(10).Bytes({1}).Get(), invalid, true},
        {"fewer markers than counted", header("1.0").U32(4 + 2 + 1 + 4).U32(2).U16(1).Text("A").U32(5).U32(10)
                                           .Bytes({1}).Get(),
         invalid, true},
        {"a marker name longer than its block", header("1.0").U32(4 + 2).U32(1).U16(200).U32(10).Bytes({1, 2, 3}).Get(),
         invalid, true},
        {"ends after the demo length", header("1.0").U32(4).U32(0).U32(10).Get(), invalid, true},
        {"ends inside the demo length", header("1.0").U32(4).U32(0).U16(10).Get(), invalid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed parsed = Parse(c.bytes);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.seedRead, c.seedRead);
        if (c.seedRead) {
            EXPECT_EQ(parsed.contents.randomSeed, 99);
        }
    }
}

TEST(DemoFileTest, AVersionTextLongerThan255IsReadAs255Characters)
{
    const std::string version(255, 'v');
    const Parsed parsed =
        Parse(FileBytes().U32(0x42BEEF78).U32(1).U32(0).U16(300).Text(version).U32(3).Bytes({1, 2}).Get(), version);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.contents.demoLength, 3);
    EXPECT_EQ(parsed.contents.stream, (std::vector<std::uint8_t>{1, 2}));
}

} // namespace
} // namespace Kova
