// The images built after loading: the brick strip split into single cels, the
// peg strip padded with a clear border and blended per cel, the colour-blind
// switch that rebuilds both, and the drawing queries that read them.

#include "game/app/PostLoadImages.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/ResourceHost.h"
#include "framework/resman/ResourceManager.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/content/ImageEdges.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Kova {
namespace {

// The resource manager needs a host; nothing here loads a file.
class NoFilesHost final : public ResourceHost {
public:
    SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool*, SharedImageForm) override
    {
        return {};
    }
    bool GetDataCacheSwitch() override { return false; }
    void SetDataCacheSwitch(bool) override {}
    HWND GetMainWindow() override { return nullptr; }
    void EndScreenScene(Image*) override {}
    std::unique_ptr<DDImage> GetImage(const std::string&, bool) override { return nullptr; }
    SharedImageHandle SetSharedImage(const std::string&, const std::string&, std::unique_ptr<MemoryImage>,
                                     bool*) override
    {
        return {};
    }
    bool Is3DAccelerated() const override { return false; }
    SoundManager* GetSoundManager() override { return nullptr; }
};

// Pixel (x, y) of a strip holds a value naming its cel, row and column.
std::uint32_t StripPixel(int tag, int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(tag) << 16 | static_cast<std::uint32_t>(y) << 8 |
           static_cast<std::uint32_t>(x);
}

std::unique_ptr<MemoryImage> Strip(int tag, int width, int height, int rows)
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->GetBits()[y * width + x] = StripPixel(tag, x, y);
    image->celRows = rows;
    image->filePath = "images/game/strip" + std::to_string(tag);
    return image;
}

std::uint32_t PixelAt(Image* image, int x, int y)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    EXPECT_NE(memory, nullptr);
    return memory->GetBits()[y * memory->GetWidth() + x];
}

// Drawn copies may round a channel by one.
void ExpectPixel(Image* image, int x, int y, std::uint32_t want)
{
    const std::uint32_t found = PixelAt(image, x, y);
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(static_cast<int>((found >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 1)
            << "at (" << x << ", " << y << ") " << std::hex << found << " want " << want;
}

class PostLoadImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        brick = Strip(1, 40, 160, 8);
        brickCB = Strip(2, 40, 160, 8);
        peg = Strip(3, 20, 160, 8);
        pegCB = Strip(4, 20, 160, 8);
        glow = Strip(5, 30, 20, 1);
        shadow = Strip(6, 24, 24, 1);
        Res::IMAGE_BRICK = brick.get();
        Res::IMAGE_BRICKCB = brickCB.get();
        Res::IMAGE_BALLPEG = peg.get();
        Res::IMAGE_BALLPEGCB = pegCB.get();
        Res::IMAGE_BRICKGLOW = glow.get();
        Res::IMAGE_PEGSHADOW = shadow.get();
    }

    void TearDown() override
    {
        PostLoadImages::SetColorBlindMode(false, manager);
        PostLoadImages::FreeImages();
        gGameDrawQueries = GameDrawQueries();
        for (Image** reference : {&Res::IMAGE_BRICK, &Res::IMAGE_BRICKCB, &Res::IMAGE_BALLPEG, &Res::IMAGE_BALLPEGCB,
                                  &Res::IMAGE_BRICKGLOW, &Res::IMAGE_PEGSHADOW})
            *reference = nullptr;
    }

    NoFilesHost host;
    ResourceManager manager{&host};
    std::unique_ptr<MemoryImage> brick, brickCB, peg, pegCB, glow, shadow;
};

TEST_F(PostLoadImagesTest, TheBrickStripSplitsIntoEightSingleCels)
{
    EXPECT_EQ(PostLoadImages::GetBrickImage(0), nullptr) << "nothing before the split";
    PostLoadImages::SplitBrickImages();
    for (int i = 0; i < PostLoadImages::BrickCels; ++i) {
        Image* cel = PostLoadImages::GetBrickImage(i);
        ASSERT_NE(cel, nullptr) << i;
        EXPECT_EQ(cel->GetWidth(), 40);
        EXPECT_EQ(cel->GetHeight(), 20);
        EXPECT_EQ(cel->GetCelHeight(), 20) << "one cel";
        ExpectPixel(cel, 0, 0, StripPixel(1, 0, 20 * i));
        ExpectPixel(cel, 39, 19, StripPixel(1, 39, 20 * i + 19));
    }
    EXPECT_EQ(PostLoadImages::GetBrickImage(8), glow.get());
    EXPECT_EQ(PostLoadImages::GetBrickImage(9), nullptr);
    EXPECT_EQ(PostLoadImages::GetBrickImage(-1), nullptr);
}

TEST_F(PostLoadImagesTest, ATwentyPixelPegStripIsPaddedAndBlendedPerCel)
{
    PostLoadImages::BuildPegImageStrip(manager);
    Image* padded = Res::IMAGE_BALLPEG;
    ASSERT_NE(padded, peg.get()) << "the padded strip takes the id's place";
    EXPECT_EQ(padded->GetWidth(), 22);
    EXPECT_EQ(padded->GetHeight(), 176);
    EXPECT_EQ(padded->celRows, 8) << "the source's cel layout";
    EXPECT_EQ(padded->filePath, peg->filePath);
    for (int i = 0; i < PostLoadImages::PegCels; ++i) {
        EXPECT_EQ(PixelAt(padded, 0, 22 * i) >> 24, 0u) << "clear border of cel " << i;
        EXPECT_EQ(PixelAt(padded, 21, 22 * i + 21) >> 24, 0u);
        ExpectPixel(padded, 1, 22 * i + 1, StripPixel(3, 0, 20 * i));
        ExpectPixel(padded, 20, 22 * i + 20, StripPixel(3, 19, 20 * i + 19));

        BlendedImage* blended = PostLoadImages::GetPegImage(i);
        ASSERT_NE(blended, nullptr);
        EXPECT_EQ(blended->GetSource(), padded);
        const Rect rect = blended->GetSourceRect();
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.y, 22 * i);
        EXPECT_EQ(rect.width, 22);
        EXPECT_EQ(rect.height, 22);
    }
    EXPECT_EQ(PostLoadImages::GetPegImage(8), nullptr);
    ASSERT_NE(PostLoadImages::GetPegShadowImage(), nullptr);
    EXPECT_EQ(PostLoadImages::GetPegShadowImage()->GetSource(), shadow.get());
    EXPECT_EQ(PostLoadImages::GetPegShadowImage()->GetSourceRect().width, 24);

    // Built again, the strip is already padded: no new image, same cels.
    PostLoadImages::BuildPegImageStrip(manager);
    EXPECT_EQ(Res::IMAGE_BALLPEG, padded);
    EXPECT_EQ(PostLoadImages::GetPegImage(7)->GetSourceRect().y, 154);
}

TEST_F(PostLoadImagesTest, TheColourBlindSwitchRebuildsOnlyWhenItChanges)
{
    PostLoadImages::SplitBrickImages();
    PostLoadImages::BuildPegImageStrip(manager);
    Image* plainBrick = PostLoadImages::GetBrickImage(0);
    BlendedImage* plainPeg = PostLoadImages::GetPegImage(0);

    EXPECT_FALSE(PostLoadImages::SetColorBlindMode(false, manager));
    EXPECT_EQ(PostLoadImages::GetBrickImage(0), plainBrick) << "nothing rebuilt";
    EXPECT_EQ(PostLoadImages::GetPegImage(0), plainPeg);

    EXPECT_TRUE(PostLoadImages::SetColorBlindMode(true, manager));
    EXPECT_TRUE(PostLoadImages::GetColorBlindMode());
    ExpectPixel(PostLoadImages::GetBrickImage(3), 5, 0, StripPixel(2, 5, 60)); // the colour-blind bricks
    ASSERT_NE(Res::IMAGE_BALLPEGCB, pegCB.get()) << "the colour-blind pegs padded";
    EXPECT_EQ(PostLoadImages::GetPegImage(2)->GetSource(), Res::IMAGE_BALLPEGCB);
    EXPECT_FALSE(PostLoadImages::SetColorBlindMode(true, manager));

    EXPECT_TRUE(PostLoadImages::SetColorBlindMode(false, manager));
    ExpectPixel(PostLoadImages::GetBrickImage(3), 5, 0, StripPixel(1, 5, 60));
    EXPECT_EQ(PostLoadImages::GetPegImage(2)->GetSource(), Res::IMAGE_BALLPEG);
}

TEST_F(PostLoadImagesTest, TheDrawingQueriesReadTheFlagAndTheBlendedPegs)
{
    PostLoadImages::ConnectDrawQueries();
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    EXPECT_FALSE(gGameDrawQueries.drawBlendedPeg(g, 2, 10.5f, 20.25f)) << "no strip built yet";
    EXPECT_FALSE(IsColorBlindMode());

    PostLoadImages::SetColorBlindMode(true, manager);
    EXPECT_TRUE(IsColorBlindMode());
    EXPECT_TRUE(gGameDrawQueries.drawBlendedPeg(g, 2, 10.5f, 20.25f));
    EXPECT_TRUE(gGameDrawQueries.drawBlendedPegShadow(g, 3.0f, 4.0f));
    ASSERT_EQ(screen.calls.size(), 2u);
    EXPECT_EQ(screen.calls[0].source, PostLoadImages::GetPegImage(2)->GetVariant(2, 1));
    EXPECT_EQ(screen.calls[0].x, 10);
    EXPECT_EQ(screen.calls[0].y, 20);
    EXPECT_EQ(screen.calls[1].source, PostLoadImages::GetPegShadowImage()->GetVariant(0, 0));
}

TEST_F(PostLoadImagesTest, TheFeverStarsAreScaledSmoothlyToThreeSizes)
{
    // A star whose left half is black and right half white: a smooth
    // stretch shades the middle column, a nearest-pixel one would not.
    auto star = std::make_unique<MemoryImage>();
    star->CreateBlank(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            star->GetBits()[y * 8 + x] = x < 4 ? 0xFF000000u : 0xFFFFFFFFu;
    for (Image** source : {&Res::IMAGE_FEVERGLOWSTAR, &Res::IMAGE_FEVERSTAR_RED, &Res::IMAGE_FEVERSTAR_GREEN,
                           &Res::IMAGE_FEVERSTAR_BLUE})
        *source = star.get();

    PostLoadImages::BuildScaledImages();
    for (int source = 0; source < PostLoadImages::StarSources; ++source)
        for (int size = 0; size < PostLoadImages::StarSizes; ++size) {
            MemoryImage* scaled = PostLoadImages::GetScaledStarImage(source, size);
            ASSERT_NE(scaled, nullptr) << source << " " << size;
            EXPECT_EQ(scaled->GetWidth(), 20 + 10 * size);
            EXPECT_EQ(scaled->GetHeight(), 20 + 10 * size);
        }
    MemoryImage* big = PostLoadImages::GetScaledStarImage(0, 2);
    const std::uint32_t middle = PixelAt(big, 20, 20);
    EXPECT_GT(middle & 0xFF, 0x10u) << "shaded";
    EXPECT_LT(middle & 0xFF, 0xF0u) << "shaded";
    EXPECT_EQ(PostLoadImages::GetScaledStarImage(4, 0), nullptr);
    EXPECT_EQ(PostLoadImages::GetScaledStarImage(0, 3), nullptr);

    for (Image** source : {&Res::IMAGE_FEVERGLOWSTAR, &Res::IMAGE_FEVERSTAR_RED, &Res::IMAGE_FEVERSTAR_GREEN,
                           &Res::IMAGE_FEVERSTAR_BLUE})
        *source = nullptr;
}

} // namespace
} // namespace Kova
