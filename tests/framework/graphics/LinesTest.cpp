#include "framework/graphics/MemoryImage.h"

#include "framework/graphics/Graphics.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Pixels32 = std::vector<std::uint32_t>;
using PixelSet = std::set<std::pair<int, int>>;

MemoryImage Filled(int width, int height, std::uint32_t pixel)
{
    MemoryImage image(nullptr);
    SetPixels(image, Pixels32(static_cast<std::size_t>(width * height), pixel), width, height);
    return image;
}

std::uint32_t At(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.width + x];
}

// The pixels that differ from `background`.
PixelSet Changed(MemoryImage& image, std::uint32_t background)
{
    PixelSet changed;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (At(image, x, y) != background)
                changed.insert({x, y});
    return changed;
}

TEST(PlainLineTest, HorizontalAndVerticalLinesAreNormalFills)
{
    for (const DrawMode mode : {DrawMode::Normal, DrawMode::Additive}) {
        MemoryImage image = Filled(12, 8, 0xFF000000);
        const int before = image.bitsChangedCount;
        image.DrawLine(9, 5, 2, 5, Color(255, 0, 0, 128), mode);
        image.DrawLine(10, 4.7, 10, 1, Color(255, 0, 0, 255), mode);
        PixelSet expected;
        for (int x = 2; x <= 9; ++x)
            expected.insert({x, 5});
        for (int y = 1; y <= 4; ++y)
            expected.insert({10, y});
        const PixelSet changed = Changed(image, 0xFF000000);
        for (const auto& p : expected)
            EXPECT_TRUE(changed.count(p)) << p.first << "," << p.second << " mode " << static_cast<int>(mode);
        EXPECT_EQ(At(image, 5, 5), 0xFF7F0000u) << "a translucent fill even in mode " << static_cast<int>(mode);
        EXPECT_GT(image.bitsChangedCount, before);
    }
}

TEST(PlainLineTest, StepsLikeBresenham)
{
    struct Case {
        double x1, y1, x2, y2;
        PixelSet pixels;
    };
    const Case cases[] = {
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {6, 0, 0, 2, {{6, 0}, {5, 0}, {4, 1}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
        {1, 0, 3, 6, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}}},
        // A minor step past the end's x ends the line at once.
        {0, 0, 1.9, 2, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        MemoryImage image = Filled(10, 10, 0xFF000000);
        image.DrawLine(c.x1, c.y1, c.x2, c.y2, Color::White, DrawMode::Normal);
        EXPECT_EQ(Changed(image, 0xFF000000), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (const auto& [x, y] : c.pixels)
            EXPECT_EQ(At(image, x, y), 0xFFFEFEFEu);  // 255 packs as 254
    }
}

TEST(PlainLineTest, TranslucentAndAdditivePixels)
{
    MemoryImage image = Filled(10, 10, 0xFF202020);
    image.DrawLine(0, 0, 3, 3, Color(255, 0, 0, 128), DrawMode::Normal);
    // Old channels (32 x 128 + 127) >> 8 = 16; the premultiplied red 128 packs as 127.
    EXPECT_EQ(At(image, 1, 1), 0xFF8F1010u);

    MemoryImage added = Filled(10, 10, 0x80808080);
    added.DrawLine(0, 0, 4, 2, Color(100, 200, 50, 255), DrawMode::Additive);
    EXPECT_EQ(At(added, 0, 0), 0xFFE4FFB2u);
    added.DrawLine(0, 0, 4, 2, Color(255, 255, 255, 51), DrawMode::Additive);  // adds (255 x 51) / 255 = 51
    EXPECT_EQ(At(added, 0, 0), 0xFFFFFFE5u);

    // Mode 2 draws no sloped line.
    MemoryImage other = Filled(10, 10, 0xFF000000);
    other.DrawLine(0, 0, 4, 2, Color::White, static_cast<DrawMode>(2));
    EXPECT_TRUE(Changed(other, 0xFF000000).empty());
}

TEST(PlainLineTest, AdditiveLinesStartWithoutTheFraction)
{
    MemoryImage normal = Filled(12, 6, 0xFF000000);
    MemoryImage additive = Filled(12, 6, 0xFF000000);
    normal.DrawLine(0, 0.9, 10, 3.9, Color::White, DrawMode::Normal);
    additive.DrawLine(0, 0.9, 10, 3.9, Color::White, DrawMode::Additive);
    EXPECT_NE(At(normal, 1, 1), 0xFF000000u);
    EXPECT_EQ(At(normal, 1, 0), 0xFF000000u);
    EXPECT_NE(At(additive, 1, 0), 0xFF000000u);
    EXPECT_EQ(At(additive, 1, 1), 0xFF000000u);
}

TEST(SmoothLineTest, CoverageAndModes)
{
    MemoryImage image = Filled(8, 12, 0xFF000000);
    image.DrawSmoothLine(0, 0, 4, 10, Color::White, DrawMode::Normal);
    EXPECT_EQ(At(image, 0, 0), 0xFFFEFEFEu);  // integer end points cover the first pixel fully
    EXPECT_NE(At(image, 4, 10), 0xFF000000u);
    int touched = 0;
    for (int y = 1; y < 10; ++y)
        for (int x = 0; x < 8; ++x)
            touched += At(image, x, y) != 0xFF000000u;
    EXPECT_GE(touched, 9);

    // A colour alpha scales the coverage: ((128 + 1) x 255) >> 8 = 128, composited as (255 x 128) >> 8.
    MemoryImage half = Filled(8, 12, 0xFF000000);
    half.DrawSmoothLine(0, 0, 4, 10, Color(255, 0, 0, 128), DrawMode::Normal);
    EXPECT_EQ(At(half, 0, 0), 0xFF7F0000u);

    // Horizontal and vertical smooth lines are plain fills; there is no additive smooth line.
    MemoryImage straight = Filled(8, 12, 0xFF000000);
    straight.DrawSmoothLine(1, 2, 6, 2, Color(10, 20, 30, 255), DrawMode::Normal);
    straight.DrawSmoothLine(1, 3, 1, 8, Color(10, 20, 30, 255), DrawMode::Additive);
    EXPECT_EQ(At(straight, 6, 2), 0xFF0A141Eu);
    EXPECT_EQ(At(straight, 1, 8), 0xFF0A141Eu);
    MemoryImage additive = Filled(8, 12, 0xFF000000);
    const int before = additive.bitsChangedCount;
    additive.DrawSmoothLine(0, 0, 4, 10, Color::White, DrawMode::Additive);
    EXPECT_TRUE(Changed(additive, 0xFF000000).empty());
    EXPECT_EQ(additive.bitsChangedCount, before + 1);
}

TEST(SmoothLineTest, NeighboursStayInsideTheImage)
{
    // Stepping left along the first column: the neighbour at x - 1 must not land
    // on the previous row's last pixel.
    MemoryImage left = Filled(8, 12, 0xFF000000);
    left.DrawSmoothLine(1.5, 0.5, 0.2, 11.5, Color::White, DrawMode::Normal);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(At(left, 7, y), 0xFF000000u) << y;
    EXPECT_NE(At(left, 0, 11), 0xFF000000u);

    // Along the last row and the last column the neighbours fall outside and are dropped.
    MemoryImage bottom = Filled(8, 4, 0xFF000000);
    bottom.DrawSmoothLine(0.5, 2.7, 7.5, 3.9, Color::White, DrawMode::Normal);
    MemoryImage right = Filled(4, 8, 0xFF000000);
    right.DrawSmoothLine(2.6, 0.5, 3.9, 7.5, Color::White, DrawMode::Normal);
    EXPECT_NE(At(bottom, 7, 3), 0xFF000000u);
    EXPECT_NE(At(right, 3, 7), 0xFF000000u);
}

TEST(GraphicsLineTest, ContextLinesAreClippedBeforeTheImageDrawsThem)
{
    MemoryImage image = Filled(10, 10, 0xFF000000);
    Graphics g(&image);
    g.SetColor(Color::White);
    g.SetClipRect(2, 2, 6, 6);
    g.DrawLine(-20, -20, 30, 30);
    g.DrawLine(-20, 5, 30, 5);
    PixelSet expected;
    for (int i = 2; i < 8; ++i)
        expected.insert({i, i});
    for (int x = 2; x < 8; ++x)
        expected.insert({x, 5});
    EXPECT_EQ(Changed(image, 0xFF000000), expected);
}

} // namespace
