#include "framework/resources/Buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kova::Buffer;

namespace {

std::vector<std::uint8_t> Contents(const Buffer& buffer)
{
    const std::uint8_t* p = buffer.GetData();
    return p ? std::vector<std::uint8_t>(p, p + buffer.GetDataLength()) : std::vector<std::uint8_t>();
}

Buffer FromBytes(const std::vector<std::uint8_t>& bytes)
{
    Buffer buffer;
    buffer.SetData(bytes.data(), bytes.size());
    return buffer;
}

} // namespace

TEST(Buffer, BitFieldThenUnalignedByte)
{
    Buffer buffer;
    buffer.WriteBits(5, 3);
    buffer.WriteByte(0xFF);
    EXPECT_EQ(Contents(buffer), (std::vector<std::uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(buffer.GetDataLength(), 2u);
    EXPECT_EQ(buffer.ReadBits(3, false), 5);
    EXPECT_EQ(buffer.ReadByte(), 0xFF);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(Buffer, ReadBitsSignExtension)
{
    Buffer buffer;
    buffer.WriteBits(9, 4);
    EXPECT_EQ(buffer.ReadBits(4, true), -7);
    buffer.RewindRead();
    EXPECT_EQ(buffer.ReadBits(4, false), 9);
}

TEST(Buffer, ReadsPastTheEndGiveZeroWithoutMoving)
{
    Buffer empty;
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.ReadInt32(), 0);
    EXPECT_EQ(empty.ReadString(), "");

    Buffer half;
    half.WriteBits(0xA, 4);
    EXPECT_EQ(half.ReadBits(4, false), 0xA);
    EXPECT_EQ(half.ReadByte(), 0); // no second byte to take the upper bits from
    EXPECT_TRUE(half.AtEnd());
    EXPECT_EQ(half.ReadBits(8, false), 0);
}

TEST(Buffer, ValuesRoundTripAtAnyBitPosition)
{
    for (int offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        Buffer buffer;
        if (offset > 0)
            buffer.WriteBits(0x55, offset);
        buffer.WriteInt16(0xBEEF);
        buffer.WriteInt32(0x12345678);
        buffer.WriteBool(true);
        buffer.WriteString("hello");
        const std::uint8_t raw[3] = {1, 2, 0xFE};
        buffer.WriteBytes(raw, 3);
        buffer.WriteBits(0x1FFFF, 17);

        if (offset > 0) {
            EXPECT_EQ(buffer.ReadBits(offset, false), 0x55 & ((1 << offset) - 1));
        }
        EXPECT_EQ(static_cast<std::uint16_t>(buffer.ReadInt16()), 0xBEEF);
        EXPECT_EQ(buffer.ReadInt32(), 0x12345678);
        EXPECT_TRUE(buffer.ReadBool());
        EXPECT_EQ(buffer.ReadString(), "hello");
        std::uint8_t back[3] = {};
        buffer.ReadBytes(3, back);
        EXPECT_EQ(back[2], 0xFE);
        EXPECT_EQ(buffer.ReadBits(17, false), 0x1FFFF);
        EXPECT_TRUE(buffer.AtEnd());
    }
}

TEST(Buffer, StoredForms)
{
    Buffer buffer;
    buffer.WriteString("");
    buffer.WriteInt32(0x01020304);
    buffer.WriteLine("ab");
    buffer.WriteBool(false);
    EXPECT_EQ(Contents(buffer), (std::vector<std::uint8_t>{0, 0, 4, 3, 2, 1, 'a', 'b', 13, 10, 0}));
}

TEST(Buffer, ReadLineSplitsAtLineFeedsAndDropsCarriageReturns)
{
    Buffer buffer = FromBytes({'a', 'b', 13, 10, 'c', 'd'});
    EXPECT_EQ(buffer.ReadLine(), "ab");
    EXPECT_EQ(buffer.ReadLine(), "cd");
    EXPECT_EQ(buffer.ReadLine(), "");

    Buffer withZero = FromBytes({'x', 0, 'y'});
    EXPECT_EQ(withZero.ReadLine(), "x");
    EXPECT_EQ(withZero.ReadLine(), "y");
}

TEST(Buffer, LongStringsAreCutSoTheStreamStaysInStep)
{
    const std::string longText(40000, 'q');
    Buffer buffer;
    buffer.WriteString(longText);
    buffer.WriteInt32(77);
    EXPECT_EQ(buffer.GetDataLength(), 2 + Buffer::MaxStringLength + 4);
    EXPECT_EQ(buffer.ReadString(), std::string(Buffer::MaxStringLength, 'q'));
    EXPECT_EQ(buffer.ReadInt32(), 77);

    Buffer edge;
    edge.WriteString(std::string(Buffer::MaxStringLength, 'z'));
    EXPECT_EQ(edge.ReadString().size(), Buffer::MaxStringLength);
}

TEST(Buffer, StoredNegativeLengthReadsAsEmpty)
{
    Buffer buffer = FromBytes({0x00, 0x80, 'a', 'b'});
    EXPECT_EQ(buffer.ReadString(), "");
    EXPECT_EQ(buffer.ReadByte(), 'a'); // only the two length bytes were consumed
}

TEST(Buffer, ClearAndSetData)
{
    Buffer buffer;
    buffer.WriteInt32(1);
    buffer.ReadByte();
    buffer.Clear();
    EXPECT_EQ(buffer.GetDataLength(), 0u);
    EXPECT_TRUE(buffer.AtEnd());
    const std::uint8_t bytes[] = {7, 8};
    buffer.SetData(bytes, 2);
    EXPECT_EQ(buffer.GetDataLength(), 2u);
    EXPECT_EQ(buffer.ReadByte(), 7);
}

// Writes after SetData land at the write position, and the data never
// claims more bytes than the buffer holds.
TEST(Buffer, WritesAfterSetDataStayWithinTheBytes)
{
    Buffer ahead;
    ahead.WriteInt32(0x11223344);
    const std::uint8_t two[] = {7, 8};
    ahead.SetData(two, 2);
    ahead.WriteByte(9);
    EXPECT_EQ(Contents(ahead), (std::vector<std::uint8_t>{7, 8, 0, 0, 9}));

    Buffer inside;
    inside.WriteBits(1, 4);
    inside.SetData(nullptr, 0);
    inside.WriteByte(0xAB);
    inside.WriteBits(1, 3);
    EXPECT_EQ(Contents(inside), (std::vector<std::uint8_t>{0xB0, 0x1A}));
}

struct Utf8Case {
    std::vector<std::uint8_t> bytes;
    std::wstring expected;
};

class BufferUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(BufferUtf8, DecodesUpToTheFirstInvalidSequence)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(FromBytes(c.bytes).DecodeUtf8ToWide(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BufferUtf8,
    testing::Values(Utf8Case{{0xEF, 0xBB, 0xBF, 0x41}, L"A"},       // leading mark dropped
                    Utf8Case{{0x41, 0xEF, 0xBB, 0xBF}, L"A\xFEFF"}, // a later one kept
                    Utf8Case{{0x41, 0xC0, 0x80, 0x42}, L"A"},       // overlong pair stops decoding
                    Utf8Case{{0xE2, 0x82, 0xAC}, L"\x20AC"},
                    Utf8Case{{0xED, 0xA0, 0x80}, L""},                  // a surrogate code
                    Utf8Case{{0xF0, 0x9F, 0x98, 0x80}, L"\xF600"},      // cut to 16 bits
                    Utf8Case{{0xE0, 0x80, 0x80}, L""},                  // overlong three-byte form
                    Utf8Case{{0x61, 0xE2, 0x82}, L"a"},                 // sequence cut by the end
                    Utf8Case{{0x61, 0x80}, L"a"},                       // stray continuation byte
                    Utf8Case{{0xEF, 0xBF, 0xBE}, L""},                  // U+FFFE
                    Utf8Case{{0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}, L""}, // six-byte lead
                    Utf8Case{{0xF8, 0x88, 0x80, 0x81, 0x81}, L"A"},         // five bytes: 0x200041 cut to 16 bits
                    Utf8Case{{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, L""},          // overlong five-byte form
                    Utf8Case{{0xF0, 0x8F, 0xBF, 0xBF}, L""},                // overlong four-byte form
                    Utf8Case{{0xC1, 0xBF}, L""}                             // overlong two-byte form
                    ));

TEST(Buffer, DecodeUtf8CharMovesOnlyOnSuccess)
{
    const std::uint8_t bytes[] = {0xC3, 0xA9, 0xC3};
    const std::uint8_t* p = bytes;
    wchar_t c = 0;
    EXPECT_EQ(Kova::DecodeUtf8Char(&p, 3, &c), 2u);
    EXPECT_EQ(c, 0xE9);
    EXPECT_EQ(p, bytes + 2);
    c = 0x1234;
    EXPECT_EQ(Kova::DecodeUtf8Char(&p, 1, &c), 0u);
    EXPECT_EQ(p, bytes + 2);
    EXPECT_EQ(c, 0x1234);
    EXPECT_EQ(Kova::DecodeUtf8Char(&p, 0, &c), 0u);
}
