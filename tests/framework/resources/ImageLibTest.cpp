#include "framework/resources/ImageLib.h"

#include "tests/framework/resources/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace Kova;
using namespace ImageTest;
using ImageLib::Image;

namespace {

// One colour per reader, so a test can tell which reader served a load.
constexpr std::uint32_t kTgaColor = 0xFF102030;
constexpr std::uint32_t kPngColor = 0xFF405060;
constexpr std::uint32_t kGifColor = 0xFF708090;

Bytes SolidTga(std::uint32_t color)
{
    return MakeTga(1, 1, {color});
}

Bytes SolidPng(std::uint32_t color)
{
    PngLayout layout;
    layout.width = 1;
    layout.height = 1;
    layout.rows = {{static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 8),
                  static_cast<unsigned char>(color)}};
    return MakePng(layout);
}

Bytes SolidGif(std::uint32_t color)
{
    GifFrame frame;
    frame.width = 1;
    frame.height = 1;
    frame.indices = {1};
    const Bytes table = {0, 0, 0, static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 8),
                         static_cast<unsigned char>(color)};
    return MakeGif(table, frame);
}

Bytes SolidJpeg(int width)
{
    return MakeJpeg(width, 1, 1, Bytes(std::size_t(width), 128));
}

std::uint32_t FirstPixel(const std::unique_ptr<Image>& image)
{
    return image ? image->bits[0] : 0;
}

class ImageLibTest : public ::testing::Test {
protected:
    void TearDown() override { ImageLib::gAlphaColor = 0xFFFFFF; }
    TempFolder folder;
};

// ---------------------------------------------------------------------------
// Choosing a reader

TEST_F(ImageLibTest, ExtensionChoosesTheOnlyReaderTried)
{
    WriteFile(folder / "pic.tga", SolidTga(kTgaColor));
    WriteFile(folder / "pic.png", SolidPng(kPngColor));
    WriteFile(folder / "pic.gif", SolidGif(kGifColor));
    WriteFile(folder / "pic.bmp", SolidPng(kPngColor));

    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "pic.png", false)), kPngColor);
    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "pic.GIF", false)), kGifColor);
    EXPECT_EQ(ImageLib::LoadImage(folder / "pic.bmp", false), nullptr);
    // A PNG named .jpg is tried only as JPEG.
    WriteFile(folder / "other.jpg", SolidPng(kPngColor));
    EXPECT_EQ(ImageLib::LoadImage(folder / "other.jpg", false), nullptr);
}

TEST_F(ImageLibTest, NameWithoutExtensionTriesEveryReaderInOrder)
{
    // tga, jpg, png, gif, j2k, jp2: each row removes the winner of the one before.
    WriteFile(folder / "pic.tga", SolidTga(kTgaColor));
    WriteFile(folder / "pic.jpg", SolidJpeg(2));
    WriteFile(folder / "pic.png", SolidPng(kPngColor));
    WriteFile(folder / "pic.gif", SolidGif(kGifColor));

    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "pic", false)), kTgaColor);
    std::filesystem::remove(folder / "pic.tga");
    std::unique_ptr<Image> jpeg = ImageLib::LoadImage(folder / "pic", false);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width, 2);
    std::filesystem::remove(folder / "pic.jpg");
    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "pic", false)), kPngColor);
    std::filesystem::remove(folder / "pic.png");
    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "pic", false)), kGifColor);
    std::filesystem::remove(folder / "pic.gif");
    EXPECT_EQ(ImageLib::LoadImage(folder / "pic", false), nullptr);
}

TEST_F(ImageLibTest, DotInAFolderNameIsNoExtension)
{
    WriteFile(folder / "v1.2/pic.gif", SolidGif(kGifColor));
    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "v1.2/pic", false)), kGifColor);
    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "v1.2\\pic", false)), kGifColor);
}

// ---------------------------------------------------------------------------
// Alpha companions

TEST_F(ImageLibTest, FirstCompanionGivesItsBlueAsAlpha)
{
    const Pixels color = TestPattern(4, 3, false);
    const Pixels alpha = TestPattern(4, 3, true);
    std::filesystem::create_directories(folder / "images");
    ASSERT_TRUE(WritePng(folder / "images/title.png", 4, 3, color));
    ASSERT_TRUE(WritePng(folder / "images/_title.png", 4, 3, alpha));

    std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "images/title.png", true);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < color.size(); ++i)
        EXPECT_EQ(image->bits[i], (color[i] & 0xFFFFFF) | (alpha[i] & 0xFF) << 24) << i;

    // Asked without alpha, the companion is not looked at.
    EXPECT_EQ(PixelsOf(*ImageLib::LoadImage(folder / "images/title.png", false)), color);
}

// The folder's listing is kept between loads: a companion written after the
// first load, or spelled in another case, is still found; a folder that does
// not exist in any case gives nothing.
TEST_F(ImageLibTest, CompanionsAreFoundAfterTheFolderChanges)
{
    const Pixels color = TestPattern(4, 3, false);
    const Pixels alpha = TestPattern(4, 3, true);
    std::filesystem::create_directories(folder / "images");
    ASSERT_TRUE(WritePng(folder / "images/title.png", 4, 3, color));
    ASSERT_NE(ImageLib::LoadImage(folder / "images/title.png", true), nullptr);

    ASSERT_TRUE(WritePng(folder / "images/_TITLE.png", 4, 3, alpha));
    std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "images/title.png", true);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < color.size(); ++i)
        EXPECT_EQ(image->bits[i], (color[i] & 0xFFFFFF) | (alpha[i] & 0xFF) << 24) << i;

    EXPECT_EQ(ImageLib::LoadImage(folder / "Images/Title.png", true)->bits[0], image->bits[0]);
    EXPECT_EQ(ImageLib::LoadImage(folder / "absent/title.png", true), nullptr);
}

TEST_F(ImageLibTest, JpegCompanionKeepsTheExtension)
{
    Bytes grey(8 * 8);
    Bytes mask(8 * 8);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<unsigned char>(i * 3);
        mask[i] = static_cast<unsigned char>(255 - i * 2);
    }
    WriteFile(folder / "title.jpg", MakeJpeg(8, 8, 1, grey));
    WriteFile(folder / "_title.jpg", MakeJpeg(8, 8, 1, mask));
    const std::unique_ptr<Image> plain = ImageLib::ReadJpegImage(folder / "title.jpg");
    const std::unique_ptr<Image> companion = ImageLib::ReadJpegImage(folder / "_title.jpg");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(companion, nullptr);

    std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "title.jpg", true);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < grey.size(); ++i)
        EXPECT_EQ(image->bits[i], (plain->bits[i] & 0xFFFFFF) | (companion->bits[i] & 0xFF) << 24) << i;
}

TEST_F(ImageLibTest, SecondCompanionTriesEveryExtension)
{
    const Pixels color = TestPattern(3, 2, false);
    ASSERT_TRUE(WritePng(folder / "title.png", 3, 2, color));
    GifFrame mask;
    mask.width = 3;
    mask.height = 2;
    mask.indices = {0, 1, 2, 3, 0, 1};
    WriteFile(folder / "title_.gif", MakeGif({0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 40}, mask));

    std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "title.png", true);
    ASSERT_NE(image, nullptr);
    const std::uint32_t expectedAlpha[] = {10, 20, 30, 40, 10, 20};
    for (std::size_t i = 0; i < color.size(); ++i)
        EXPECT_EQ(image->bits[i], (color[i] & 0xFFFFFF) | expectedAlpha[i] << 24) << i;

    // The first companion wins when both exist.
    ASSERT_TRUE(WritePng(folder / "_title.png", 3, 2, Pixels(6, 0xFF000077)));
    image = ImageLib::LoadImage(folder / "title.png", true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0] >> 24, 0x77u);
}

TEST_F(ImageLibTest, CompanionOfAnotherSizeIsIgnored)
{
    const Pixels color = TestPattern(4, 3, false);
    ASSERT_TRUE(WritePng(folder / "title.png", 4, 3, color));
    ASSERT_TRUE(WritePng(folder / "_title.png", 2, 3, TestPattern(2, 3, true)));
    std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "title.png", true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), color);
}

TEST_F(ImageLibTest, CompanionAloneBecomesAlphaOverTheAlphaColour)
{
    const Pixels mask = TestPattern(3, 2, true);
    ASSERT_TRUE(WritePng(folder / "_glow.png", 3, 2, mask));

    std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "glow.png", true);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < mask.size(); ++i)
        EXPECT_EQ(image->bits[i], (mask[i] & 0xFF) << 24 | 0xFFFFFF) << i;

    ImageLib::gAlphaColor = 0x123456;
    image = ImageLib::LoadImage(folder / "glow.png", true);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < mask.size(); ++i)
        EXPECT_EQ(image->bits[i], (mask[i] & 0xFF) << 24 | 0x123456) << i;

    EXPECT_EQ(ImageLib::LoadImage(folder / "glow.png", false), nullptr);
    EXPECT_EQ(ImageLib::LoadImage(folder / "missing.png", true), nullptr);
}

// ---------------------------------------------------------------------------
// TGA

TEST_F(ImageLibTest, TgaReadsTopDownPixelsWithAlpha)
{
    const Pixels pixels = TestPattern(5, 3, true);
    WriteFile(folder / "a.tga", MakeTga(5, 3, pixels));
    std::unique_ptr<Image> image = ImageLib::ReadTgaImage(folder / "a.tga");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(PixelsOf(*image), pixels);
}

TEST_F(ImageLibTest, TgaRefusesWhatItDoesNotRead)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"rows from the bottom", TgaHeader(2, 2, 32, 0x08)},
        {"24-bit", TgaHeader(2, 2, 24, 0x20)},
        {"zero width", TgaHeader(0, 2, 32, 0x28)},
        {"zero height", TgaHeader(2, 0, 32, 0x28)},
        {"beyond the size limit", TgaHeader(65535, 65535, 32, 0x28)},
        {"short header", Bytes(10, 0)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "bad.tga", c.bytes);
        EXPECT_EQ(ImageLib::ReadTgaImage(folder / "bad.tga"), nullptr) << c.what;
    }
    EXPECT_EQ(ImageLib::ReadTgaImage(folder / "missing.tga"), nullptr);
}

TEST_F(ImageLibTest, TgaRefusesLayoutsItWouldMisreadAsPlainPixels)
{
    // Complete 2 x 2 files with a 32-bit top-down header: only the
    // uncompressed true-colour layout without ID field or colour map is
    // plain pixels right after the header.
    const Bytes valid = MakeTga(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    struct Case {
        const char* what;
        int at;
        unsigned char value;
    };
    const Case cases[] = {
        {"run-length true-colour", 2, 10}, {"colour-mapped", 2, 1},   {"run-length colour-mapped", 2, 9},
        {"greyscale", 2, 3},               {"run-length greyscale", 2, 11}, {"no image data", 2, 0},
        {"ID field", 0, 4},                {"colour map", 1, 1},
    };
    for (const Case& c : cases) {
        Bytes bytes = valid;
        bytes[c.at] = c.value;
        if (c.at == 1) {
            bytes[5] = 2; // two entries of 32 bits
            bytes[7] = 32;
        }
        WriteFile(folder / "other.tga", bytes);
        EXPECT_EQ(ImageLib::ReadTgaImage(folder / "other.tga"), nullptr) << c.what;
    }
    WriteFile(folder / "plain.tga", valid);
    EXPECT_NE(ImageLib::ReadTgaImage(folder / "plain.tga"), nullptr);
}

TEST_F(ImageLibTest, ShortTgaLeavesMissingPixelsClear)
{
    Bytes bytes = MakeTga(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    bytes.resize(bytes.size() - 6); // the last pixel and a half are missing
    WriteFile(folder / "short.tga", bytes);
    std::unique_ptr<Image> image = ImageLib::ReadTgaImage(folder / "short.tga");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFF000001, 0xFF000002, 0, 0}));
}

// ---------------------------------------------------------------------------
// PNG

TEST_F(ImageLibTest, PngColourTypesBecomeBgraWithAlpha)
{
    struct Case {
        const char* what;
        PngLayout layout;
        Pixels expected;
    };
    std::vector<Case> cases;
    {
        PngLayout rgb;
        rgb.width = 2;
        rgb.height = 1;
        rgb.rows = {{1, 2, 3, 250, 251, 252}};
        cases.push_back({"RGB gets alpha 255", rgb, {0xFF010203, 0xFFFAFBFC}});
    }
    {
        PngLayout palette;
        palette.width = 3;
        palette.height = 1;
        palette.colorType = PNG_COLOR_TYPE_PALETTE;
        palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
        palette.transparency = {0, 128};
        palette.rows = {{0, 1, 2}};
        cases.push_back({"palette with transparency", palette, {0x000A141E, 0x8028323C, 0xFF46505A}});
    }
    {
        PngLayout grey;
        grey.width = 2;
        grey.height = 1;
        grey.colorType = PNG_COLOR_TYPE_GRAY;
        grey.rows = {{0x00, 0x7F}};
        cases.push_back({"8-bit grey", grey, {0xFF000000, 0xFF7F7F7F}});
    }
    {
        PngLayout grey1;
        grey1.width = 3;
        grey1.height = 1;
        grey1.colorType = PNG_COLOR_TYPE_GRAY;
        grey1.bitDepth = 1;
        grey1.rows = {{0b10100000}};
        cases.push_back({"1-bit grey", grey1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
    }
    {
        PngLayout greyAlpha;
        greyAlpha.width = 1;
        greyAlpha.height = 1;
        greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        greyAlpha.rows = {{0x40, 0x90}};
        cases.push_back({"grey with alpha", greyAlpha, {0x90404040}});
    }
    {
        PngLayout deep;
        deep.width = 1;
        deep.height = 1;
        deep.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        deep.bitDepth = 16;
        deep.rows = {{0x12, 0xFF, 0x34, 0x00, 0x56, 0x80, 0x78, 0x01}};
        cases.push_back({"16-bit RGBA keeps the top bytes", deep, {0x78123456}});
    }
    for (const Case& c : cases) {
        WriteFile(folder / "c.png", MakePng(c.layout));
        std::unique_ptr<Image> image = ImageLib::ReadPngImage(folder / "c.png");
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(PixelsOf(*image), c.expected) << c.what;
    }
}

TEST_F(ImageLibTest, PalettePngKeepsItsPaletteWhenAskedFor)
{
    struct Case {
        const char* what;
        PngLayout layout;
    };
    std::vector<Case> cases;
    const std::vector<png_color> colours = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}};
    {
        PngLayout eight;
        eight.width = 4;
        eight.height = 2;
        eight.colorType = PNG_COLOR_TYPE_PALETTE;
        eight.palette = colours;
        eight.transparency = {0, 128};
        eight.rows = {{0, 1, 2, 3}, {3, 3, 1, 0}};
        cases.push_back({"8-bit with transparency", eight});
    }
    {
        PngLayout two;
        two.width = 5;
        two.height = 1;
        two.colorType = PNG_COLOR_TYPE_PALETTE;
        two.bitDepth = 2;
        two.palette = colours;
        two.rows = {{0b00011011, 0b10000000}};
        cases.push_back({"2-bit, opaque", two});
    }
    {
        PngLayout beyond;
        beyond.width = 3;
        beyond.height = 1;
        beyond.colorType = PNG_COLOR_TYPE_PALETTE;
        beyond.palette = {colours[0], colours[1]};
        beyond.rows = {{1, 0, 1}};
        beyond.interlaced = true;
        cases.push_back({"interlaced, short palette", beyond});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(folder / "p.png", MakePng(c.layout));
        const std::unique_ptr<Image> pixels = ImageLib::LoadImage(folder / "p.png", false);
        const std::unique_ptr<Image> palette =
            ImageLib::LoadImage(folder / "p.png", false, ImageLib::PictureForm::PaletteWhenStored);
        ASSERT_NE(pixels, nullptr);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->bits, nullptr);
        ASSERT_TRUE(palette->indices && palette->palette);
        Pixels looked;
        for (int i = 0; i < c.layout.width * c.layout.height; ++i)
            looked.push_back(palette->palette[palette->indices[std::size_t(i)]]);
        EXPECT_EQ(looked, PixelsOf(*pixels));
        ImageLib::ExpandPalette(*palette);
        EXPECT_EQ(PixelsOf(*palette), PixelsOf(*pixels));
    }
    // Other pictures come as pixels; so does a palette picture that takes alpha from a companion.
    WriteFile(folder / "rgb.png", SolidPng(kPngColor));
    EXPECT_EQ(FirstPixel(ImageLib::LoadImage(folder / "rgb.png", false, ImageLib::PictureForm::PaletteWhenStored)),
              kPngColor);
    WriteFile(folder / "_p.png", SolidPng(0xFF000080));
    const std::unique_ptr<Image> companion =
        ImageLib::LoadImage(folder / "p.png", true, ImageLib::PictureForm::PaletteWhenStored);
    ASSERT_NE(companion, nullptr);
    EXPECT_FALSE(companion->indices);
    EXPECT_NE(companion->bits, nullptr);
}

TEST_F(ImageLibTest, PngWithAWrongChecksumIsReadAsLibpngReadsIt)
{
    PngLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.rows = {{1, 2, 3, 4, 5, 6}};
    const Bytes valid = MakePng(layout);
    // The chunks after the signature: IHDR (25 bytes), then IDAT.
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(std::string(valid.begin() + idat + 4, valid.begin() + idat + 8), "IDAT");
    Bytes badImageData = valid;
    badImageData[idat + 8] ^= 0x01;
    WriteFile(folder / "bad.png", badImageData);
    EXPECT_EQ(ImageLib::LoadImage(folder / "bad.png", false), nullptr) << "a damaged critical chunk fails";

    // A damaged ancillary chunk is left out, and the picture reads.
    Bytes withText(valid.begin(), valid.begin() + idat);
    const Bytes text = {0, 0, 0, 1, 't', 'E', 'X', 't', 'x', 0, 0, 0, 0};
    withText.insert(withText.end(), text.begin(), text.end());
    withText.insert(withText.end(), valid.begin() + idat, valid.end());
    WriteFile(folder / "text.png", withText);
    const std::unique_ptr<Image> image = ImageLib::LoadImage(folder / "text.png", false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (Pixels{0xFF010203, 0xFF040506}));
}

TEST_F(ImageLibTest, InterlacedPngReadsEveryPass)
{
    PngLayout layout;
    layout.width = 9;
    layout.height = 10;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    layout.interlaced = true;
    const Pixels pattern = TestPattern(9, 10, true);
    for (int y = 0; y < layout.height; ++y) {
        Bytes row;
        for (int x = 0; x < layout.width; ++x) {
            const std::uint32_t p = pattern[std::size_t(y) * 9 + x];
            row.insert(row.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
        }
        layout.rows.push_back(row);
    }
    WriteFile(folder / "adam7.png", MakePng(layout));
    std::unique_ptr<Image> image = ImageLib::ReadPngImage(folder / "adam7.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);
}

// The reader keeps its buffer for the file's bytes from one picture to the
// next: a wide one and small ones before and after it read as any other.
TEST_F(ImageLibTest, WidePngsAndSmallOnesAroundThemReadAlike)
{
    PngLayout small;
    small.width = 3;
    small.height = 1;
    small.colorType = PNG_COLOR_TYPE_PALETTE;
    small.palette = {{10, 20, 30}, {40, 50, 60}};
    small.rows = {{1, 0, 1}};
    WriteFile(folder / "small.png", MakePng(small));

    // 16-bit RGBA: two rows of 128000 bytes each in libpng's buffers.
    PngLayout wide;
    wide.width = 16000;
    wide.height = 2;
    wide.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    wide.bitDepth = 16;
    Pixels expected;
    for (int y = 0; y < wide.height; ++y) {
        Bytes row;
        for (int x = 0; x < wide.width; ++x) {
            const auto r = static_cast<unsigned char>(x), g = static_cast<unsigned char>(x >> 8),
                       b = static_cast<unsigned char>(y * 50), a = static_cast<unsigned char>(255 - x % 7);
            row.insert(row.end(), {r, 1, g, 2, b, 3, a, 4});
            expected.push_back(std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
        }
        wide.rows.push_back(row);
    }
    WriteFile(folder / "wide.png", MakePng(wide));

    for (int round = 0; round < 2; ++round) {
        for (const char* name : {"small.png", "wide.png", "small.png"}) {
            SCOPED_TRACE(name);
            const std::unique_ptr<Image> image = ImageLib::ReadPngImage(folder / name);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(PixelsOf(*image), std::string(name) == "wide.png" ? expected : (Pixels{0xFF28323C, 0xFF0A141E, 0xFF28323C}));
        }
    }
}

TEST_F(ImageLibTest, PngWrittenAndReadBackIsIdentical)
{
    const Pixels pattern = TestPattern(13, 7, true);
    ASSERT_TRUE(WritePng(folder / "out.png", 13, 7, pattern));
    std::unique_ptr<Image> image = ImageLib::ReadPngImage(folder / "out.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 13);
    EXPECT_EQ(image->height, 7);
    EXPECT_EQ(PixelsOf(*image), pattern);

    // On disk: 8-bit RGBA, red first.
    const Bytes bytes = ReadFile(folder / "out.png");
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&reader, bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 6);  // colour type: RGB with alpha
    reader.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(reader));
    ASSERT_TRUE(png_image_finish_read(&reader, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(rgba[0], (pattern[0] >> 16) & 0xFF);
    EXPECT_EQ(rgba[1], (pattern[0] >> 8) & 0xFF);
    EXPECT_EQ(rgba[2], pattern[0] & 0xFF);
    EXPECT_EQ(rgba[3], pattern[0] >> 24);
}

TEST_F(ImageLibTest, WritersReplaceWholeFilesOrFail)
{
    const std::string path = folder / "shots/shot.png";
    WriteFile(path, Bytes(100, 'x'));
    ASSERT_TRUE(WritePng(path, 2, 2, TestPattern(2, 2, true)));
    EXPECT_EQ(PixelsOf(*ImageLib::ReadPngImage(path)), TestPattern(2, 2, true));
    ASSERT_TRUE(ImageLib::WriteJpegImage(path, ImageLib::ReadPngImage(path).get()));
    EXPECT_NE(ImageLib::ReadJpegImage(path), nullptr);
    const auto listing = std::filesystem::directory_iterator(folder / "shots");
    EXPECT_EQ(std::distance(begin(listing), end(listing)), 1) << "no temporary file is left behind";

    EXPECT_FALSE(WritePng(folder / "no/such/folder/shot.png", 2, 2, TestPattern(2, 2, true)));
    Image empty;
    EXPECT_FALSE(ImageLib::WritePngImage(folder / "empty.png", &empty));
    EXPECT_FALSE(ImageLib::WriteJpegImage(folder / "empty.jpg", &empty));
    EXPECT_FALSE(ImageLib::WritePngImage(folder / "null.png", nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
}

// ---------------------------------------------------------------------------
// JPEG

TEST_F(ImageLibTest, JpegColourAndGreyAreOpaque)
{
    Bytes rgb;
    const Pixels pattern = TestPattern(16, 16, false);
    for (const std::uint32_t p : pattern)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                               static_cast<unsigned char>(p)});
    WriteFile(folder / "colour.jpg", MakeJpeg(16, 16, 3, rgb));
    std::unique_ptr<Image> colour = ImageLib::ReadJpegImage(folder / "colour.jpg");
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(colour->width, 16);
    ASSERT_EQ(colour->height, 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        EXPECT_EQ(colour->bits[i] >> 24, 0xFFu);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(int(colour->bits[i] >> shift & 0xFF), int(pattern[i] >> shift & 0xFF), 6) << i;
    }

    Bytes grey(8 * 8);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 4);
    WriteFile(folder / "grey.jpg", MakeJpeg(8, 8, 1, grey));
    std::unique_ptr<Image> image = ImageLib::ReadJpegImage(folder / "grey.jpg");
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const std::uint32_t p = image->bits[i];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        EXPECT_NEAR(int(p & 0xFF), grey[i], 2) << i;
    }
}

TEST_F(ImageLibTest, JpegCutShortStillGivesTheWholeImage)
{
    Bytes grey(64 * 64);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 7 % 251);
    Bytes bytes = MakeJpeg(64, 64, 1, grey, 90);
    // Cut inside the entropy-coded data that follows the start-of-scan marker.
    std::size_t scan = 0;
    for (std::size_t i = 0; i + 1 < bytes.size() && scan == 0; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            scan = i;
    ASSERT_GT(scan, 0u);
    bytes.resize((scan + bytes.size()) / 2);
    WriteFile(folder / "cut.jpg", bytes);
    std::unique_ptr<Image> image = ImageLib::ReadJpegImage(folder / "cut.jpg");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 64);
    // The rows before the cut are the picture.
    for (std::size_t x = 0; x < 64; ++x)
        EXPECT_NEAR(int(image->bits[x] & 0xFF), grey[x], 12) << x;
}

TEST_F(ImageLibTest, JpegRefusesEmptyGarbageCmykAndHugeFiles)
{
    WriteFile(folder / "empty.jpg", Bytes());
    EXPECT_EQ(ImageLib::ReadJpegImage(folder / "empty.jpg"), nullptr);
    WriteFile(folder / "garbage.jpg", Bytes(300, 0x5A));
    EXPECT_EQ(ImageLib::ReadJpegImage(folder / "garbage.jpg"), nullptr);

    // CMYK, written with libjpeg.
    {
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = 8;
        info.image_height = 8;
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        Bytes row(8 * 4, 100);
        for (int y = 0; y < 8; ++y) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        WriteFile(folder / "cmyk.jpg", Bytes(buffer, buffer + size));
        std::free(buffer);
    }
    EXPECT_EQ(ImageLib::ReadJpegImage(folder / "cmyk.jpg"), nullptr);

    // A valid file whose frame header claims 40000 x 40000.
    Bytes huge = MakeJpeg(8, 8, 1, Bytes(64, 50));
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 40000 >> 8;
            huge[i + 6] = 40000 & 0xFF;
            huge[i + 7] = 40000 >> 8;
            huge[i + 8] = 40000 & 0xFF;
            break;
        }
    }
    WriteFile(folder / "huge.jpg", huge);
    EXPECT_EQ(ImageLib::ReadJpegImage(folder / "huge.jpg"), nullptr);
}

constexpr unsigned kLuminance80[64] = {
    2, 2, 2, 2, 3,  4,  5,  6,  2, 2, 2, 2, 3,  4,  5,  6,  2, 2, 2, 2, 4,  5,  7,  9,  2, 2, 2, 4, 5, 7, 9, 12,
    3, 3, 4, 5, 8, 10, 12,  1,  4, 4, 5, 7, 10, 12, 12, 12, 5, 5, 7, 9, 12, 12, 12, 12, 6, 6, 9, 12, 12, 12, 12, 12,
};
constexpr unsigned kChrominance80[64] = {
    3,  3,  5,  9,  13, 15, 15, 15, 3,  4,  6,  11, 14, 12, 12, 12, 5,  6,  9,  14, 12, 12, 12, 12,
    9,  11, 14, 12, 12, 12, 12, 12, 13, 14, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12,
    15, 12, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12,
};

TEST_F(ImageLibTest, JpegWriterUsesQuality80TablesWithoutSubsampling)
{
    const Pixels pattern = TestPattern(24, 16, true);
    Image image;
    image.width = 24;
    image.height = 16;
    Pixels copy = pattern;
    image.bits = copy.data();
    const bool written = ImageLib::WriteJpegImage(folder / "out.jpg", &image);
    image.bits = nullptr;
    ASSERT_TRUE(written);

    const Bytes bytes = ReadFile(folder / "out.jpg");
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.jpeg_color_space, JCS_YCbCr);
    ASSERT_EQ(info.num_components, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(info.comp_info[c].h_samp_factor, 1) << c;
        EXPECT_EQ(info.comp_info[c].v_samp_factor, 1) << c;
        EXPECT_EQ(info.comp_info[c].quant_tbl_no, c == 0 ? 0 : 1) << c;
    }
    ASSERT_NE(info.quant_tbl_ptrs[0], nullptr);
    ASSERT_NE(info.quant_tbl_ptrs[1], nullptr);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(info.quant_tbl_ptrs[0]->quantval[i], kLuminance80[i]) << i;
        EXPECT_EQ(info.quant_tbl_ptrs[1]->quantval[i], kChrominance80[i]) << i;
    }
    jpeg_destroy_decompress(&info);

    std::unique_ptr<Image> back = ImageLib::ReadJpegImage(folder / "out.jpg");
    ASSERT_NE(back, nullptr);
    double totalError = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        EXPECT_EQ(back->bits[i] >> 24, 0xFFu) << "alpha is dropped";
        for (int shift = 0; shift < 24; shift += 8)
            totalError += std::abs(int(back->bits[i] >> shift & 0xFF) - int(pattern[i] >> shift & 0xFF));
    }
    EXPECT_LT(totalError / double(pattern.size() * 3), 4.0);
}

struct JpegFailure : std::runtime_error {
    JpegFailure() : std::runtime_error("libjpeg error") {}
};

TEST_F(ImageLibTest, QualityTableClampsAndNeedsAFreshCompressor)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    error.error_exit = [](j_common_ptr) { throw JpegFailure(); };
    error.output_message = [](j_common_ptr) {};
    jpeg_create_compress(&info);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);

    SetJpegQualityTable(80, 0, &info, 2);
    ASSERT_NE(info.quant_tbl_ptrs[2], nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(info.quant_tbl_ptrs[2]->quantval[i], kLuminance80[i]);
    EXPECT_FALSE(info.quant_tbl_ptrs[2]->sent_table);
    SetJpegQualityTable(250, 0, &info, 2);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(info.quant_tbl_ptrs[2]->quantval[i], 1u) << "quality is limited to 100";

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    jpeg_start_compress(&info, TRUE);
    EXPECT_THROW(SetJpegQualityTable(80, 0, &info, 0), JpegFailure);
    jpeg_destroy_compress(&info);
    std::free(buffer);
}

// ---------------------------------------------------------------------------
// Damaged files

TEST_F(ImageLibTest, DamagedFilesGiveNoneOrAnImageNeverACrash)
{
    PngLayout pngLayout;
    pngLayout.width = 6;
    pngLayout.height = 5;
    pngLayout.rows.assign(5, Bytes(18, 77));
    Bytes rgb;
    for (const std::uint32_t p : TestPattern(16, 8, false))
        rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                               static_cast<unsigned char>(p)});
    const std::pair<const char*, Bytes> files[] = {
        {"d.png", MakePng(pngLayout)},
        {"d.jpg", MakeJpeg(16, 8, 3, rgb, 75)},
        {"d.tga", MakeTga(3, 2, TestPattern(3, 2, true))},
    };
    for (const auto& [name, valid] : files) {
        std::vector<Bytes> damaged;
        for (const std::size_t keep : {std::size_t(1), std::size_t(8), std::size_t(17), std::size_t(30),
                                       valid.size() / 2, valid.size() - 1})
            damaged.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(std::min(keep, valid.size())));
        for (std::size_t at = 0; at < valid.size(); at += 3) {
            Bytes flipped = valid;
            flipped[at] ^= static_cast<unsigned char>(0xA5 + at);
            damaged.push_back(flipped);
            Bytes maxed = valid;
            maxed[at] = 0xFF;
            damaged.push_back(maxed);
        }
        for (const Bytes& bytes : damaged) {
            WriteFile(folder / name, bytes);
            std::unique_ptr<Image> image = ImageLib::LoadImage(folder / name, false);
            if (image) {
                EXPECT_GT(image->width, 0) << name;
                EXPECT_GT(image->height, 0) << name;
                EXPECT_LE(std::int64_t(image->width) * image->height, std::int64_t(1) << 25) << name;
            }
        }
    }
}

} // namespace
