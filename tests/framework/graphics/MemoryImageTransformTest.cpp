#include "framework/graphics/MemoryImage.h"

#include "framework/core/Matrix3.h"
#include "framework/swtri/TriangleFillerTable.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

using namespace Kova;
using enum DrawMode;
using namespace Kova::Test;

namespace {

using Pixels32 = std::vector<std::uint32_t>;

MemoryImage Make(const Pixels32& pixels, int width, int height)
{
    MemoryImage image(nullptr);
    SetPixels(image, pixels, width, height);
    return image;
}

MemoryImage Filled(int width, int height, std::uint32_t pixel)
{
    return Make(Pixels32(static_cast<std::size_t>(width * height), pixel), width, height);
}

std::uint32_t At(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.width + x];
}

// A picture whose inner rectangle (1, 1, w, h) is `inside` and whose one-pixel
// frame is opaque green: a draw of the inner rectangle that reads outside it
// shows green.
MemoryImage Framed(int w, int h, std::uint32_t inside)
{
    MemoryImage image = Filled(w + 2, h + 2, 0xFF00FF00);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x)
            image.GetBits()[y * (w + 2) + x] = inside;
    image.RecordBitsChange();
    image.UpdateTransFlags();
    return image;
}

bool AnyGreen(MemoryImage& image)
{
    for (std::size_t i = 0; i < image.GetPixelCount(); ++i)
        if (((image.GetBits()[i] >> 8) & 0xFF) != 0)
            return true;
    return false;
}

const Rect Everything(0, 0, 1000, 1000);

// ---- Float and rotated draws -------------------------------------------------------

TEST(RotatedDrawTest, FloatDrawAtAnIntegerPositionLeavesOutTheEdges)
{
    MemoryImage dest = Filled(8, 6, 0xFF000000);
    MemoryImage white = Filled(4, 3, 0xFFFFFFFF);
    dest.BlitAtF(&white, 2.0f, 1.0f, Rect(0, 0, 4, 3), Everything, Color::White, Normal);
    EXPECT_TRUE(white.drawn);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // Columns 3 and 4 of rows 1 and 2: a zero fraction weighs 65534, so A = 254 and 255 becomes 253.
            const bool drawn = (x == 3 || x == 4) && (y == 1 || y == 2);
            EXPECT_EQ(At(dest, x, y), drawn ? 0xFFFDFDFDu : 0xFF000000u) << x << "," << y;
        }

    // A palettized source is read through its palette and stays palettized.
    MemoryImage fromPalette = Filled(8, 6, 0xFF000000);
    ASSERT_TRUE(white.Palletize());
    fromPalette.BlitAtF(&white, 2.0f, 1.0f, Rect(0, 0, 4, 3), Everything, Color::White, Normal);
    EXPECT_EQ(Pixels(fromPalette), Pixels(dest));
    EXPECT_FALSE(white.bits);
}

TEST(RotatedDrawTest, BoxOutsideTheClipOnlyRecordsTheChange)
{
    MemoryImage dest = Filled(8, 8, 0xFF102030);
    MemoryImage sprite = Filled(4, 4, 0xFFFFFFFF);
    const int before = dest.bitsChangedCount;
    dest.BlitRotated(&sprite, 20.0f, 20.0f, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, Normal, 0.3, 2, 2);
    dest.BlitRotated(&sprite, 2.0f, 2.0f, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Color::White, Normal, 0.3, 2, 2);
    EXPECT_EQ(Pixels(dest), Pixels32(64, 0xFF102030));
    EXPECT_EQ(dest.bitsChangedCount, before + 2);
}

TEST(RotatedDrawTest, PositiveQuarterTurnIsCounterClockwise)
{
    // Left half red, right half blue; a quarter turn puts the right half on top.
    Pixels32 pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(x < 4 ? 0xFFFF0000 : 0xFF0000FF);
    MemoryImage source = Make(pixels, 8, 8);
    MemoryImage dest = Filled(20, 20, 0xFF000000);
    dest.BlitRotated(&source, 6.0f, 6.0f, Rect(0, 0, 8, 8), Everything, Color::White, Normal, std::numbers::pi / 2, 4,
                     4);
    const std::uint32_t top = At(dest, 10, 8), bottom = At(dest, 10, 12);
    EXPECT_GT(top & 0xFF, (top >> 16) & 0xFF);
    EXPECT_GT((bottom >> 16) & 0xFF, bottom & 0xFF);
    EXPECT_EQ(At(dest, 3, 3), 0xFF000000u);

    // The box of a quarter-turned 10 by 4 rectangle about its centre is 4 by 10.
    DoubleRect box;
    ASSERT_TRUE(MemoryImage::PrepareFloatBlit(Rect(0, 0, 10, 4), 0, 0, Rect(-100, -100, 1000, 1000), box, 5, 2,
                                              std::numbers::pi / 2));
    EXPECT_NEAR(box.x, 3, 1e-9);
    EXPECT_NEAR(box.y, -3, 1e-9);
    EXPECT_NEAR(box.width, 4, 1e-9);
    EXPECT_NEAR(box.height, 10, 1e-9);
}

TEST(RotatedDrawTest, SamplesStayInsideTheSourceRectangle)
{
    MemoryImage source = Framed(9, 7, 0xFFFF0000);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-7, 7);
    std::uniform_real_distribution<float> position(-6, 20);
    int drawn = 0;
    for (int i = 0; i < 400; ++i) {
        MemoryImage dest = Filled(24, 24, 0xFF000000);
        const Rect clip = i % 2 ? Rect(0, 0, 24, 24) : Rect(3, 2, 15, 17);
        const DrawMode mode = i % 3 == 0 ? Additive : Normal;
        const Color color = i % 5 == 0 ? Color(200, 100, 50, 180) : Color::White;
        dest.BlitRotated(&source, position(rng), position(rng), Rect(1, 1, 9, 7), clip, color, mode, angle(rng),
                         4.5f, 3.5f);
        ASSERT_FALSE(AnyGreen(dest)) << "draw " << i;
        drawn += Pixels(dest) != Pixels32(24 * 24, 0xFF000000);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                if (!clip.Contains(x, y)) {
                    ASSERT_EQ(At(dest, x, y), 0xFF000000u) << "draw " << i;
                }
            }
        }
    }
    EXPECT_GT(drawn, 200);
}

TEST(RotatedDrawTest, ModesAndTints)
{
    const std::uint32_t grey = 0xFF808080;
    MemoryImage source = Filled(4, 4, 0xFFFFFFFF);

    // Additive: the channels saturate and the destination alpha stays.
    MemoryImage added = Filled(6, 6, 0x40C0C0C0);
    added.BlitAtF(&source, 0.0f, 0.0f, Rect(0, 0, 4, 4), Everything, Color::White, Additive);
    EXPECT_EQ(At(added, 1, 1), 0x40FFFFFFu);
    EXPECT_EQ(At(added, 0, 0), 0x40C0C0C0u);

    // A tint scales each channel by (channel + 1) / 256 and the coverage by the alpha.
    MemoryImage tinted = Filled(6, 6, grey);
    tinted.BlitAtF(&source, 0.0f, 0.0f, Rect(0, 0, 4, 4), Everything, Color(255, 127, 0, 255), Normal);
    // A = (254 x 255) >> 8 = 253, P = (255 x 253) >> 8 = 252, then x 256 / 256, 128 / 256 and 1 / 256.
    EXPECT_EQ(At(tinted, 1, 1), 0xFFFC7E00u);

    // A translucent result over a transparent destination takes the coverage as alpha.
    MemoryImage clear = Filled(6, 6, 0x00000000);
    MemoryImage half = Filled(4, 4, 0x80FFFFFF);
    clear.BlitAtF(&half, 0.0f, 0.0f, Rect(0, 0, 4, 4), Everything, Color::White, Normal);
    const std::uint32_t p = At(clear, 1, 1);
    // A = 127: n = 256 - ((256 x 129) >> 8) = 127 gives alpha 126 and channels 256 x 126 / 127.
    EXPECT_EQ(p, 0x7EFDFDFDu);
}

// ---- Stretches ------------------------------------------------------------------------

TEST(StretchTest, RectanglesOfAClippedStretch)
{
    DoubleRect area;
    Rect clipped;
    ASSERT_TRUE(MemoryImage::ComputeStretchRects(area, clipped, Rect(-10, 0, 20, 10), Rect(0, 0, 10, 5),
                                                 Rect(0, 0, 100, 100)));
    EXPECT_EQ(clipped, Rect(0, 0, 10, 10));
    EXPECT_EQ(area, DoubleRect(5, 0, 5, 5));
    ASSERT_TRUE(MemoryImage::ComputeStretchSpans(area, clipped, Rect(-10, 0, 20, 10), Rect(0, 0, 10, 5),
                                                 Rect(0, 0, 100, 100)));
    EXPECT_EQ(area, DoubleRect(0, 0, 5, 5));  // a mirrored draw keeps the other side

    // Nothing to draw: no overlap, or a destination of no size (which would divide by zero).
    EXPECT_FALSE(MemoryImage::ComputeStretchRects(area, clipped, Rect(200, 0, 20, 10), Rect(0, 0, 10, 5),
                                                  Rect(0, 0, 100, 100)));
    for (const Rect& dest : {Rect(0, 0, 0, 10), Rect(0, 0, 10, 0), Rect(0, 0, -20, 10), Rect(20, 0, -20, 10)})
        EXPECT_FALSE(MemoryImage::ComputeStretchRects(area, clipped, dest, Rect(0, 0, 10, 5), Rect(0, 0, 100, 100)));
}

TEST(StretchTest, FastStretchRepeatsPixelsAndOnlyDrawsInWhite)
{
    const Pixels32 quad = {0xFF000040, 0xFF004000, 0xFF400000, 0xFF404040};
    MemoryImage source = Make(quad, 2, 2);
    MemoryImage dest = Filled(4, 4, 0xFF000000);
    dest.BlitStretched(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Everything, Color::White, Normal, true);
    const int expected[16] = {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3};
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(dest.GetBits()[i], Ref::White(0xFF000000, quad[static_cast<std::size_t>(expected[i])])) << i;

    MemoryImage untouched = Filled(4, 4, 0xFF000000);
    untouched.BlitStretched(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Everything, Color(255, 255, 255, 254), Normal,
                            true);
    EXPECT_EQ(Pixels(untouched), Pixels32(16, 0xFF000000));

    // Transparent source pixels are skipped, translucent ones composited.
    MemoryImage holes = Make({0x00FFFFFF, 0x80FFFFFF}, 2, 1);
    MemoryImage blended = Filled(2, 1, 0xFF000000);
    blended.BlitStretched(&holes, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Everything, Color::White, Normal, true);
    EXPECT_EQ(At(blended, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(blended, 1, 0), Ref::White(0xFF000000, 0x80FFFFFF));
}

TEST(StretchTest, SmoothShrinkAveragesAndGrowthInterpolates)
{
    // 2:1 of black and white: channels 127 before compositing, (127 x 255) >> 8 after.
    MemoryImage pair = Make({0xFF000000, 0xFFFFFFFF}, 2, 1);
    MemoryImage shrunk = Filled(1, 1, 0x00000000);
    shrunk.BlitStretched(&pair, Rect(0, 0, 1, 1), Rect(0, 0, 2, 1), Everything, Color::White, Normal, false);
    EXPECT_EQ(At(shrunk, 0, 0), 0xFF7E7E7Eu);

    // Growing a ramp keeps it rising from end to end.
    MemoryImage grown = Filled(8, 1, 0x00000000);
    grown.BlitStretched(&pair, Rect(0, 0, 8, 1), Rect(0, 0, 2, 1), Everything, Color::White, Normal, false);
    EXPECT_EQ(At(grown, 0, 0) & 0xFF, 0u);
    EXPECT_EQ(At(grown, 7, 0) & 0xFF, 254u);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(At(grown, x, 0) & 0xFF, At(grown, x - 1, 0) & 0xFF) << x;

    // The same size copies (an opaque pixel composites as (c x 255) >> 8).
    MemoryImage same = Filled(2, 1, 0x00000000);
    same.BlitStretched(&pair, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Everything, Color::White, Normal, false);
    EXPECT_EQ(At(same, 1, 0), 0xFFFEFEFEu);

    // Colour and mode do not matter to the smooth stretch.
    MemoryImage tinted = Filled(1, 1, 0x00000000);
    tinted.BlitStretched(&pair, Rect(0, 0, 1, 1), Rect(0, 0, 2, 1), Everything, Color(1, 2, 3, 4), Additive, false);
    EXPECT_EQ(At(tinted, 0, 0), 0xFF7E7E7Eu);
}

TEST(StretchTest, SmoothStretchReadsOnlyItsSourceArea)
{
    MemoryImage source = Framed(5, 4, 0xFFFF0000);
    for (const Rect& dest : {Rect(0, 0, 37, 29), Rect(0, 0, 3, 2), Rect(0, 0, 11, 1), Rect(0, 0, 1, 13),
                             Rect(-7, -3, 40, 30)}) {
        MemoryImage canvas = Filled(40, 30, 0xFF000000);
        canvas.BlitStretched(&source, dest, Rect(1, 1, 5, 4), Everything, Color::White, Normal, false);
        EXPECT_FALSE(AnyGreen(canvas)) << dest.x << "," << dest.y << " " << dest.width << "x" << dest.height;
        EXPECT_NE(At(canvas, 0, 0), 0xFF000000u);
        canvas.BlitStretched(&source, dest, Rect(1, 1, 5, 4), Everything, Color::White, Normal, true);
        EXPECT_FALSE(AnyGreen(canvas));
    }
}

TEST(StretchTest, EmptyOrOutsideRectanglesDrawNothing)
{
    MemoryImage source = Filled(4, 4, 0xFFFFFFFF);
    MemoryImage dest = Filled(8, 8, 0xFF000000);
    const Rect sources[] = {Rect(-1, 0, 4, 4), Rect(0, -1, 4, 4), Rect(1, 0, 4, 4), Rect(0, 0, 4, 5),
                            Rect(0, 0, 0, 4), Rect(0, 0, -3, 4)};
    const Rect dests[] = {Rect(0, 0, 0, 8), Rect(0, 0, 8, 0), Rect(8, 0, -8, 8), Rect(0, 0, 8, -1)};
    for (bool fast : {false, true}) {
        for (const Rect& src : sources)
            dest.BlitStretched(&source, Rect(0, 0, 8, 8), src, Everything, Color::White, Normal, fast);
        for (const Rect& d : dests)
            dest.BlitStretched(&source, d, Rect(0, 0, 4, 4), Everything, Color::White, Normal, fast);
    }
    for (const Rect& src : sources) {
        dest.BlitRotated(&source, 1, 1, src, Everything, Color::White, Normal, 0.5, 1, 1);
        dest.BlitMatrix(&source, 4, 4, Matrix3(), Everything, Color::White, Normal, src, false);
    }
    EXPECT_EQ(Pixels(dest), Pixels32(64, 0xFF000000));
}

// ---- Matrix and triangle draws --------------------------------------------------------

class RasterDrawTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTriangleFillers(); }
};

TEST_F(RasterDrawTest, MatrixDrawsCentreTheSourceOnThePosition)
{
    MemoryImage quad = Make({0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}, 2, 2);
    MemoryImage dest = Filled(6, 6, 0xFF000000);
    Matrix3 shift;
    shift.Translate(1, 0);
    dest.BlitMatrix(&quad, 2.0f, 3.0f, shift, Everything, Color::White, Additive, Rect(0, 0, 2, 2), false);
    EXPECT_TRUE(quad.drawn);
    EXPECT_EQ(At(dest, 2, 2), 0xFF112233u);
    EXPECT_EQ(At(dest, 3, 2), 0xFF445566u);
    EXPECT_EQ(At(dest, 2, 3), 0xFF778899u);
    EXPECT_EQ(At(dest, 3, 3), 0xFFAABBCCu);
    EXPECT_EQ(At(dest, 1, 2), 0xFF000000u);

    // A source rectangle takes its part of the texture.
    MemoryImage part = Filled(6, 6, 0xFF000000);
    part.BlitMatrix(&quad, 2.5f, 2.5f, Matrix3(), Everything, Color::White, Normal, Rect(1, 1, 1, 1), false);
    EXPECT_EQ(At(part, 2, 2), 0xFFAABBCCu);
    EXPECT_EQ(At(part, 1, 2), 0xFF000000u);
}

TEST_F(RasterDrawTest, FormatCodeFollowsForcedOpaqueness)
{
    MemoryImage half = Filled(2, 2, 0x80FF0000);
    MemoryImage composited = Filled(4, 4, 0x00000000);
    MemoryImage opaque = Filled(4, 4, 0x00000000);
    opaque.ForceTransAlpha(false, false);
    EXPECT_EQ(composited.GetFormatCode(), 0x8888);
    EXPECT_EQ(opaque.GetFormatCode(), 0x888);
    composited.BlitMatrix(&half, 2, 2, Matrix3(), Everything, Color::White, Normal, Rect(0, 0, 2, 2), false);
    opaque.BlitMatrix(&half, 2, 2, Matrix3(), Everything, Color::White, Normal, Rect(0, 0, 2, 2), false);
    // Over a transparent pixel the first keeps the colour and takes the alpha;
    // the second blends with black and is opaque.
    EXPECT_LT(At(composited, 1, 1) >> 24, 200u);
    EXPECT_GT((At(composited, 1, 1) >> 16) & 0xFF, 200u);
    EXPECT_EQ(At(opaque, 1, 1) >> 24, 255u);
    EXPECT_LT((At(opaque, 1, 1) >> 16) & 0xFF, 200u);
}

TEST_F(RasterDrawTest, TrianglesAreTranslatedAndClipped)
{
    MemoryImage red = Filled(2, 2, 0xFFFF0000);
    MemoryImage dest = Filled(10, 10, 0xFF000000);
    const TriVertex triangles[1][3] = {{{-0.5f, -0.5f, 0, 0, 0}, {3.5f, -0.5f, 1, 0, 0}, {-0.5f, 3.5f, 0, 1, 0}}};
    dest.BlitTriangles(&red, triangles, 1, Rect(0, 0, 6, 6), Color::White, Normal, 4.0f, 4.0f, false);
    EXPECT_EQ(At(dest, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(dest, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(At(dest, 6, 4), 0xFF000000u);  // outside the clip
    EXPECT_EQ(At(dest, 3, 3), 0xFF000000u);

    // Vertex colours modulate the texture.
    MemoryImage white = Filled(2, 2, 0xFFFFFFFF);
    MemoryImage shaded = Filled(4, 4, 0xFF000000);
    const TriVertex green[1][3] = {
        {{-0.5f, -0.5f, 0, 0, 0xFF00FF00}, {4.5f, -0.5f, 1, 0, 0xFF00FF00}, {-0.5f, 4.5f, 0, 1, 0xFF00FF00}}};
    shaded.BlitTriangles(&white, green, 1, Everything, Color::White, Normal, 0, 0, false);
    EXPECT_EQ(At(shaded, 0, 0) & 0x00FF00FF, 0u);
    EXPECT_GT((At(shaded, 0, 0) >> 8) & 0xFF, 200u);
}

} // namespace
