#include "framework/resources/EncodingParser.h"
#include "framework/resources/PakInterface.h"

#include "tests/framework/resources/ResourceTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Kova;
using KovaTest::Bytes;

namespace {

using Result = EncodingParser::GetCharReturnType;

// Reads until the end or the first error: the characters, then the final code.
struct Outcome {
    std::wstring text;
    Result last = EncodingParser::END_OF_FILE;
    bool operator==(const Outcome&) const = default;
};

Outcome ReadOut(EncodingParser& parser)
{
    Outcome out;
    for (int guard = 0; guard < 1000; ++guard) {
        wchar_t c = 0;
        const Result r = parser.GetNextChar(&c);
        if (r != EncodingParser::SUCCESSFUL) {
            out.last = r;
            return out;
        }
        out.text += c;
    }
    return out;
}

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{";
    for (wchar_t c : o.text)
        *os << std::hex << static_cast<unsigned>(c) << " ";
    *os << "} code " << o.last;
}

struct FileCase {
    const char* name;
    Bytes bytes;
    Outcome expected;
    // From an archive, where text mode keeps carriage returns; `expected` when unset.
    std::optional<Outcome> packed = std::nullopt;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodingFiles : public testing::TestWithParam<FileCase> {
protected:
    KovaTest::TempFolder mFolder;
};

TEST_P(EncodingFiles, DecodeLooseAndFromAnArchive)
{
    const FileCase& c = GetParam();
    const std::string loose = mFolder.File("case.txt");
    KovaTest::WriteBytes(loose, c.bytes);
    {
        EncodingParser parser;
        ASSERT_TRUE(parser.OpenFile(loose));
        EXPECT_EQ(ReadOut(parser), c.expected) << "loose";
    }

    KovaTest::CurrentFolder cwd(mFolder.Path());
    PakWriter writer;
    writer.AddFile("text\\case.txt", c.bytes);
    ASSERT_TRUE(writer.Write(mFolder.File("text.pak")));
    PakInterface pak;
    ASSERT_TRUE(pak.Mount("text.pak"));
    EncodingParser parser;
    ASSERT_TRUE(parser.OpenFile("TEXT/case.txt"));
    EXPECT_EQ(ReadOut(parser), c.packed.value_or(c.expected)) << "archive";
}

const EncodingParser::GetCharReturnType kEnd = EncodingParser::END_OF_FILE;
const EncodingParser::GetCharReturnType kInvalid = EncodingParser::INVALID_CHARACTER;

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingFiles,
    testing::Values(
        FileCase{"Utf8WithMark", {0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}, {L"h\xE9", kEnd}},
        FileCase{"Utf8MarkOnly", {0xEF, 0xBB, 0xBF}, {L"", kEnd}},
        FileCase{"NoMarkIs8Bit", {0xC3, 0xA9, 'x'}, {L"\xC3\xA9x", kEnd}},
        FileCase{"Empty", {}, {L"", kEnd}},
        FileCase{"OneByte", {0xFF}, {L"\xFF", kEnd}},
        FileCase{"Utf16LittleEndian", {0xFF, 0xFE, 'a', 0, 0xAC, 0x20}, {L"a\x20AC", kEnd}},
        FileCase{"Utf16BigEndian", {0xFE, 0xFF, 0, 'a', 0x20, 0xAC}, {L"a\x20AC", kEnd}},
        // Line ends of UTF-16 text: a loose file must not lose its 0x0D bytes.
        FileCase{"Utf16LineEnds", {0xFF, 0xFE, 'a', 0, 0x0D, 0, 0x0A, 0, 0x0D, 0x01}, {L"a\r\n\x010D", kEnd}},
        FileCase{"Utf16Surrogates", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}, {L"\xF600" L"b", kEnd}},
        FileCase{"Utf16BrokenPair", {0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00}, {L"", kInvalid}},
        FileCase{"Utf16PairCutByEnd", {0xFF, 0xFE, 'x', 0, 0x3D, 0xD8}, {L"x", kInvalid}},
        FileCase{"Utf16OddByteAtEnd", {0xFF, 0xFE, 'x', 0, 'y'}, {L"x", kEnd}},
        FileCase{"Utf8Overlong", {0xEF, 0xBB, 0xBF, 'a', 0xC0, 0x80}, {L"a", kInvalid}},
        FileCase{"Utf8OverlongThree", {0xEF, 0xBB, 0xBF, 0xE0, 0x80, 0x80}, {L"", kInvalid}},
        FileCase{"Utf8Surrogate", {0xEF, 0xBB, 0xBF, 0xED, 0xA0, 0x80}, {L"", kInvalid}},
        FileCase{"Utf8FourBytes", {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}, {L"\xF600", kEnd}},
        FileCase{"Utf8FiveBytes", {0xEF, 0xBB, 0xBF, 0xF8, 0x88, 0x80, 0x81, 0x81}, {L"A", kEnd}},
        FileCase{"Utf8OverlongFive", {0xEF, 0xBB, 0xBF, 0xF8, 0x87, 0xBF, 0xBF, 0xBF}, {L"", kInvalid}},
        FileCase{"Utf8SixByteLead", {0xEF, 0xBB, 0xBF, 0xFC, 0x80}, {L"", kInvalid}},
        FileCase{"Utf8CutByEnd", {0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82}, {L"a", kInvalid}},
        FileCase{"Utf8SecondMarkKept", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, {L"\xFEFF", kEnd}},
        // Sniffing the first bytes skips carriage returns; no character may be lost to it.
        FileCase{"CrSecondByte", {'A', '\r', '\n', 'B'}, {L"A\nB", kEnd}, Outcome{L"A\r\nB", kEnd}},
        FileCase{"CrFirstByte", {'\r', '\n', 'x'}, {L"\nx", kEnd}, Outcome{L"\r\nx", kEnd}},
        // A carriage return that no line feed follows is kept, loose or packed.
        FileCase{"CrThirdByte", {'a', 'b', '\r', 'c'}, {L"ab\rc", kEnd}},
        FileCase{"CrOnly", {'\r', '\r', '\r'}, {L"\r\r\r", kEnd}},
        FileCase{"CrAfterUtf8Mark", {0xEF, 0xBB, 0xBF, '\r', '\n'}, {L"\n", kEnd}, Outcome{L"\r\n", kEnd}}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

} // namespace

TEST(EncodingParser, InvalidSequenceConsumesItsBytesAndReadingGoesOn)
{
    KovaTest::TempFolder folder;
    const std::string path = folder.File("bad.txt");
    KovaTest::WriteBytes(path, {0xEF, 0xBB, 0xBF, 0x80, 'z'});
    EncodingParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    wchar_t c = 0;
    EXPECT_EQ(parser.GetNextChar(&c), EncodingParser::INVALID_CHARACTER);
    EXPECT_EQ(parser.GetNextChar(&c), EncodingParser::SUCCESSFUL);
    EXPECT_EQ(c, L'z');
    EXPECT_EQ(parser.GetNextChar(nullptr), EncodingParser::FAILURE);
    EXPECT_EQ(parser.GetNextChar(&c), EncodingParser::END_OF_FILE);
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_TRUE(parser.CloseFile());
    EXPECT_FALSE(parser.CloseFile());
    EXPECT_FALSE(parser.OpenFile(folder.Path().string() + "/missing.txt"));
}

TEST(EncodingParser, ForcedEncodingSkipsSniffing)
{
    KovaTest::TempFolder folder;
    const std::string path = folder.File("be.txt");
    KovaTest::WriteBytes(path, {0, 'h', 0, 'i'});
    EncodingParser parser;
    parser.SetEncoding(static_cast<EncodingParser::Encoding>(7)); // ignored
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(ReadOut(parser), (Outcome{std::wstring(L"\0h\0i", 4), EncodingParser::END_OF_FILE}));
    parser.CloseFile();

    parser.SetEncoding(EncodingParser::UTF_16_BE);
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(ReadOut(parser), (Outcome{L"hi", EncodingParser::END_OF_FILE}));
    parser.CloseFile();

    // A forced little-endian reader keeps a mark as a character.
    KovaTest::WriteBytes(path, {0xFF, 0xFE, 'k', 0});
    parser.SetEncoding(EncodingParser::UTF_16_LE);
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(ReadOut(parser), (Outcome{L"\xFEFFk", EncodingParser::END_OF_FILE}));
}

TEST(EncodingParser, StringSourceAndPushBack)
{
    EncodingParser parser;
    parser.SetStringSource(L"ab");
    EXPECT_FALSE(parser.EndOfFile());
    EXPECT_EQ(ReadOut(parser), (Outcome{L"ab", EncodingParser::END_OF_FILE}));
    EXPECT_TRUE(parser.EndOfFile());

    parser.SetStringSource(L"xy");
    wchar_t c = 0;
    parser.GetNextChar(&c);
    EXPECT_TRUE(parser.PutChar(L'<'));
    EXPECT_TRUE(parser.PutString(L"</e>"));
    EXPECT_EQ(ReadOut(parser), (Outcome{L"</e><y", EncodingParser::END_OF_FILE}));
}

TEST(EncodingParser, StringSourceThenTheFile)
{
    KovaTest::TempFolder folder;
    const std::string path = folder.File("rest.txt");
    KovaTest::WriteBytes(path, {'f', 'g'});
    EncodingParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    parser.SetStringSource(L"st");
    EXPECT_EQ(ReadOut(parser), (Outcome{L"stfg", EncodingParser::END_OF_FILE}));
}
