#include "framework/resources/ImageLib.h"

#include "tests/framework/resources/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace ImageTest;
using ImageLib::Image;

namespace {

// Files are made at test time by OpenJPEG's own encoder, losslessly; two
// resolution levels suit these small pictures.
bool Compress(const std::string& input, const std::string& output)
{
    return RunProgram({"opj_compress", "-i", input, "-o", output, "-n", "2"});
}

Bytes Pgm(int width, int height, const Bytes& grey)
{
    const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), grey.begin(), grey.end());
    return bytes;
}

Pixels Opaque(Pixels pixels)
{
    for (std::uint32_t& p : pixels)
        p |= 0xFF000000u;
    return pixels;
}

class J2kReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Platform::SetLibraryFolder(BuildModulesFolder()); }
    void SetUp() override { ASSERT_NE(LoadJ2kCodecLibrary(), nullptr) << "codec module in " << BuildModulesFolder(); }
    void TearDown() override { ImageLib::gJ2kOpaque = true; }

    // A PNG of the pattern compressed to the given JPEG 2000 file.
    std::string MakeJ2k(const std::string& name, int width, int height, const Pixels& pixels)
    {
        const std::string png = folder / (name + ".src.png");
        EXPECT_TRUE(WritePng(png, width, height, pixels));
        const std::string path = folder / name;
        EXPECT_TRUE(Compress(png, path)) << "opj_compress " << path;
        return path;
    }

    TempFolder folder;
};

TEST_F(J2kReaderTest, CodeStreamsAndJp2FilesDecodeLosslessly)
{
    const Pixels pattern = TestPattern(19, 11, false);
    for (const char* name : {"rgb.j2k", "rgb.jp2"}) {
        const std::string path = MakeJ2k(name, 19, 11, pattern);
        std::unique_ptr<Image> image = ImageLib::ReadJ2kImage(path);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->width, 19);
        EXPECT_EQ(image->height, 11);
        EXPECT_EQ(PixelsOf(*image), pattern) << name;
        // Through the extension, and as one of the names tried without one.
        EXPECT_NE(ImageLib::LoadImage(path, false), nullptr);
    }
    std::filesystem::remove(folder / "rgb.j2k");
    EXPECT_NE(ImageLib::LoadImage(folder / "rgb", false), nullptr) << "found as rgb.jp2";
}

TEST_F(J2kReaderTest, AlphaIsKeptOnlyWhenNotForcedOpaque)
{
    const Pixels pattern = TestPattern(8, 6, true);
    const std::string path = MakeJ2k("alpha.jp2", 8, 6, pattern);
    std::unique_ptr<Image> image = ImageLib::ReadJ2kImage(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), Opaque(pattern));

    ImageLib::gJ2kOpaque = false;
    image = ImageLib::ReadJ2kImage(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);
}

TEST_F(J2kReaderTest, GreyBecomesOpaqueGrey)
{
    Bytes grey(7 * 5);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 7);
    WriteFile(folder / "grey.pgm", Pgm(7, 5, grey));
    ASSERT_TRUE(Compress(folder / "grey.pgm", folder / "grey.j2k"));
    std::unique_ptr<Image> image = ImageLib::ReadJ2kImage(folder / "grey.j2k");
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < grey.size(); ++i)
        EXPECT_EQ(image->bits[i], 0xFF000000u | grey[i] * 0x010101u) << i;
}

TEST_F(J2kReaderTest, WithoutTheCodecEveryJpeg2000ReadGivesNone)
{
    const Pixels pattern = TestPattern(4, 4, false);
    const std::string path = MakeJ2k("pic.jp2", 4, 4, pattern);
    ASSERT_TRUE(WritePng(folder / "pic.png", 4, 4, pattern));
    ASSERT_NE(ImageLib::ReadJ2kImage(path), nullptr);

    FreeJ2kCodecLibrary();
    EXPECT_EQ(ImageLib::ReadJ2kImage(path), nullptr);
    EXPECT_EQ(ImageLib::LoadImage(path, false), nullptr) << "no other reader is tried";
    EXPECT_NE(ImageLib::LoadImage(folder / "pic", false), nullptr) << "the PNG of a name without extension";

    // Loaded again, it binds again.
    ASSERT_NE(LoadJ2kCodecLibrary(), nullptr);
    std::unique_ptr<Image> image = ImageLib::ReadJ2kImage(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);

    // A module that is not there loads nothing.
    FreeJ2kCodecLibrary();
    Platform::SetLibraryFolder(folder / "nowhere");
    const bool besideTheProgram =
        std::filesystem::exists(Platform::ProgramFolder() + "/j2k-codec.so") ||
        std::filesystem::exists(Platform::ProgramFolder() + "/modules/j2k-codec.so");
    if (!besideTheProgram) {
        EXPECT_EQ(LoadJ2kCodecLibrary(), nullptr);
    }
    EXPECT_EQ(ImageLib::ReadJ2kImage(path), nullptr);
    Platform::SetLibraryFolder(BuildModulesFolder());
}

TEST_F(J2kReaderTest, DamagedFilesGiveNoneOrAWholeImage)
{
    const std::string path = MakeJ2k("valid.j2k", 12, 9, TestPattern(12, 9, true));
    const Bytes valid = ReadFile(path);
    ASSERT_FALSE(valid.empty());
    std::vector<Bytes> damaged = {Bytes(), Bytes(valid.begin(), valid.begin() + 4), Bytes(300, 0xFF)};
    for (std::size_t keep = 10; keep < valid.size(); keep += valid.size() / 7)
        damaged.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(keep));
    for (std::size_t at = 0; at < valid.size(); at += 5) {
        Bytes flipped = valid;
        flipped[at] ^= 0x5A;
        damaged.push_back(flipped);
    }
    for (const Bytes& bytes : damaged) {
        WriteFile(folder / "bad.j2k", bytes);
        std::unique_ptr<Image> image = ImageLib::ReadJ2kImage(folder / "bad.j2k");
        if (image) {
            EXPECT_GT(image->width, 0);
            EXPECT_GT(image->height, 0);
        }
    }
    EXPECT_EQ(ImageLib::ReadJ2kImage(folder / "missing.j2k"), nullptr);
}

} // namespace
