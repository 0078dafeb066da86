#include "framework/resources/ImageLib.h"

#include "tests/framework/resources/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace ImageTest;
using ImageLib::Image;

namespace {

// Entry i is (i, 2i, 3i) scaled into bytes, so every index has its own colour.
Bytes ColorTable(int entries)
{
    Bytes table;
    for (int i = 0; i < entries; ++i)
        table.insert(table.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(i * 2 + 1),
                                   static_cast<unsigned char>(255 - i)});
    return table;
}

std::uint32_t ColorOf(int index)
{
    return 0xFF000000u | std::uint32_t(index) << 16 | std::uint32_t((index * 2 + 1) & 0xFF) << 8 |
           std::uint32_t(255 - index);
}

Pixels Expected(const Bytes& indices)
{
    Pixels pixels;
    for (const unsigned char index : indices)
        pixels.push_back(ColorOf(index));
    return pixels;
}

Bytes Noise(std::size_t count, int colors, unsigned seed)
{
    Bytes indices(count);
    for (unsigned char& index : indices) {
        seed = seed * 1103515245u + 12345u;
        index = static_cast<unsigned char>((seed >> 16) % unsigned(colors));
    }
    return indices;
}

// Codes of one size packed least significant bit first, as GIF stores them.
Bytes PackCodes(const std::vector<int>& codes, int size)
{
    Bytes packed;
    std::uint32_t bits = 0;
    int count = 0;
    for (const int code : codes) {
        bits |= std::uint32_t(code) << count;
        for (count += size; count >= 8; count -= 8, bits >>= 8)
            packed.push_back(static_cast<unsigned char>(bits));
    }
    if (count > 0)
        packed.push_back(static_cast<unsigned char>(bits));
    return packed;
}

// A one-row image of minimum code size 2 whose data is exactly these codes.
Bytes GifWithCodes(int width, const std::vector<int>& codes)
{
    Bytes out = GifHeader(ColorTable(4));
    const Bytes descriptor = {',', 0, 0, 0, 0, static_cast<unsigned char>(width), 0, 1, 0, 0};
    out.insert(out.end(), descriptor.begin(), descriptor.end());
    out.push_back(2);
    AppendSubBlocks(out, PackCodes(codes, 3));
    out.push_back(';');
    return out;
}

class GifReaderTest : public ::testing::Test {
protected:
    std::unique_ptr<Image> Read(const Bytes& bytes)
    {
        WriteFile(folder / "t.gif", bytes);
        return ImageLib::ReadGifImage(folder / "t.gif");
    }
    TempFolder folder;
};

TEST_F(GifReaderTest, DecodesAtEveryMinimumCodeSize)
{
    struct Case {
        int minimumCodeSize;
        int colors;
        int width;
        int height;
    };
    // Runs and noise exercise table growth, the code that is not yet in the
    // table, and the clear code of a full table.
    for (const Case c : {Case{2, 4, 5, 3}, Case{2, 4, 64, 64}, Case{4, 16, 37, 29}, Case{8, 256, 16, 16},
                         Case{8, 256, 120, 100}}) {
        GifFrame frame;
        frame.width = c.width;
        frame.height = c.height;
        frame.minimumCodeSize = c.minimumCodeSize;
        frame.indices = Noise(std::size_t(c.width) * c.height, c.colors, unsigned(c.width));
        for (std::size_t i = 0; i < frame.indices.size() / 3; ++i)
            frame.indices[i] = static_cast<unsigned char>(i / 50 % unsigned(c.colors));
        std::unique_ptr<Image> image = Read(MakeGif(ColorTable(c.colors), frame));
        ASSERT_NE(image, nullptr) << c.minimumCodeSize;
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(PixelsOf(*image), Expected(frame.indices)) << c.minimumCodeSize << " " << c.width;
    }
}

TEST_F(GifReaderTest, TransparentIndexOnlyWithItsFlag)
{
    GifFrame frame;
    frame.width = 4;
    frame.height = 1;
    frame.indices = {0, 2, 1, 2};
    for (const bool flag : {true, false}) {
        Bytes bytes = GifHeader(ColorTable(4));
        AppendGraphicControl(bytes, flag, 2);
        AppendGifImage(bytes, frame);
        bytes.push_back(';');
        std::unique_ptr<Image> image = Read(bytes);
        ASSERT_NE(image, nullptr);
        const Pixels expected = flag ? Pixels{ColorOf(0), 0, ColorOf(1), 0} : Expected(frame.indices);
        EXPECT_EQ(PixelsOf(*image), expected) << flag;
    }
}

TEST_F(GifReaderTest, InterlacedRowsLandInPassOrder)
{
    for (const int height : {8, 3, 1, 11}) {
        GifFrame frame;
        frame.width = 2;
        frame.height = height;
        frame.minimumCodeSize = 4;
        frame.interlaced = true;
        for (int y = 0; y < height; ++y)
            frame.indices.insert(frame.indices.end(), {static_cast<unsigned char>(y), static_cast<unsigned char>(y)});
        std::unique_ptr<Image> image = Read(MakeGif(ColorTable(16), frame));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(PixelsOf(*image), Expected(frame.indices)) << height;
    }
}

TEST_F(GifReaderTest, LocalTableReplacesTheGlobalOne)
{
    GifFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.indices = {0, 1};
    frame.localTable = {1, 2, 3, 4, 5, 6};
    std::unique_ptr<Image> image = Read(MakeGif(ColorTable(4), frame));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFF010203, 0xFF040506}));
}

TEST_F(GifReaderTest, AnimationGivesItsFirstImageAfterSkippedBlocks)
{
    Bytes bytes = GifHeader(ColorTable(4));
    // A comment, the looping block and an unknown extension come first.
    const Bytes comment = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0};
    const Bytes looping = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    const Bytes unknown = {0x21, 0x42, 2, 9, 9, 0, 0x00};
    bytes.insert(bytes.end(), comment.begin(), comment.end());
    bytes.insert(bytes.end(), looping.begin(), looping.end());
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    GifFrame first;
    first.width = 3;
    first.height = 2;
    first.indices = {0, 1, 2, 3, 2, 1};
    GifFrame second = first;
    second.indices = {3, 3, 3, 3, 3, 3};
    AppendGraphicControl(bytes, false, 0);
    AppendGifImage(bytes, first);
    AppendGraphicControl(bytes, true, 0);
    AppendGifImage(bytes, second);
    bytes.push_back(';');
    std::unique_ptr<Image> image = Read(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), Expected(first.indices));
}

TEST_F(GifReaderTest, FilesWithoutAnImageGiveNone)
{
    GifFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.indices = {0, 1, 1, 0};
    Bytes wrongSignature = MakeGif(ColorTable(2), frame);
    wrongSignature[4] = '8';
    Bytes trailerFirst = GifHeader(ColorTable(2));
    trailerFirst.push_back(';');
    AppendGifImage(trailerFirst, frame);
    GifFrame empty = frame;
    empty.width = 0;
    GifFrame tooLarge = frame;
    tooLarge.width = 40000;
    Bytes codeSize12 = MakeGif(ColorTable(2), frame);
    codeSize12[GifHeader(ColorTable(2)).size() + 10] = 12;

    const std::pair<const char*, Bytes> cases[] = {
        {"GIF88a", wrongSignature},
        {"trailer before any image", trailerFirst},
        {"zero width", MakeGif(ColorTable(2), empty)},
        {"width beyond the limit", MakeGif(ColorTable(2), tooLarge)},
        {"minimum code size 12", codeSize12},
        {"header only", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
        {"empty", Bytes{}},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(Read(bytes), nullptr) << what;
}

TEST_F(GifReaderTest, FullTableWithoutClearStopsAndLeavesTheRestClear)
{
    GifFrame frame;
    frame.width = 128;
    frame.height = 128;
    frame.minimumCodeSize = 8;
    frame.indices = Noise(128 * 128, 256, 7);
    frame.clearWhenFull = false;
    Bytes bytes = GifHeader(ColorTable(256));
    std::vector<LzwCode> codes;
    AppendGifImage(bytes, frame, &codes);
    bytes.push_back(';');

    // The code after the one that fills the last entry stops decoding.
    std::size_t firstKept = 0;
    while (firstKept < codes.size() && codes[firstKept].added)
        ++firstKept;
    ASSERT_LT(firstKept + 1, codes.size());
    const std::size_t decoded = codes[firstKept + 1].start;

    std::unique_ptr<Image> image = Read(bytes);
    ASSERT_NE(image, nullptr);
    const Pixels pixels = PixelsOf(*image);
    const Pixels expected = Expected(frame.indices);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], i < decoded ? expected[i] : 0u) << i << " of " << decoded;
}

TEST_F(GifReaderTest, IndicesOutsideTheTableAndUndecodedPixelsAreClear)
{
    // Two colours, yet the data uses all four indices of code size 2.
    GifFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    std::unique_ptr<Image> image = Read(MakeGif(ColorTable(2), frame));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (Pixels{ColorOf(0), ColorOf(1), 0, 0, 0, 0, ColorOf(1), ColorOf(0)}));

    // No colour table at all: every pixel is clear.
    image = Read(MakeGif({}, frame));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), Pixels(8, 0));

    // Data cut short: the decoded start stays, the rest is clear.
    frame.width = 40;
    frame.height = 40;
    frame.minimumCodeSize = 4;
    frame.indices = Noise(1600, 16, 3);
    Bytes bytes = MakeGif(ColorTable(16), frame);
    bytes.resize(bytes.size() / 2);
    image = Read(bytes);
    ASSERT_NE(image, nullptr);
    const Pixels pixels = PixelsOf(*image);
    const Pixels expected = Expected(frame.indices);
    EXPECT_EQ(pixels[0], expected[0]);
    EXPECT_EQ(pixels.back(), 0u);
}

TEST_F(GifReaderTest, AFirstCodeThatIsNoLiteralStopsDecoding)
{
    // With minimum code size 2: clear 4, end 5, first free code 6. The code
    // after a clear (or at the very start) must be a literal; 6 would only
    // name a stale or never-filled table entry.
    struct Case {
        const char* what;
        std::vector<int> codes;
        Pixels expected;
    };
    const Case cases[] = {
        {"after a clear", {4, 1, 2, 4, 6, 1, 5}, {ColorOf(1), ColorOf(2), 0, 0}},
        {"at the start", {6, 1, 5}, {0, 0, 0, 0}},
        {"a literal after a clear", {4, 1, 2, 4, 3, 1, 5}, {ColorOf(1), ColorOf(2), ColorOf(3), ColorOf(1)}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Image> image = Read(GifWithCodes(4, c.codes));
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(PixelsOf(*image), c.expected) << c.what;
    }
}

TEST_F(GifReaderTest, DamagedFilesNeverReadOutsideTheirData)
{
    GifFrame frame;
    frame.width = 23;
    frame.height = 17;
    frame.minimumCodeSize = 3;
    frame.interlaced = true;
    frame.indices = Noise(23 * 17, 8, 11);
    Bytes valid = GifHeader(ColorTable(8));
    AppendGraphicControl(valid, true, 3);
    AppendGifImage(valid, frame);
    valid.push_back(';');
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (const int value : {0x00, 0xFF, valid[at] ^ 0x5A}) {
            Bytes damaged = valid;
            damaged[at] = static_cast<unsigned char>(value);
            std::unique_ptr<Image> image = Read(damaged);
            if (image) {
                EXPECT_GT(image->width, 0);
                EXPECT_GT(image->height, 0);
            }
        }
        Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(at));
        Read(cut);
    }
}

} // namespace
