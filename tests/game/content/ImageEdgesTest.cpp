// Edge fades on small hand-made pictures, and the blended image's
// quarter-pixel copies: which one a position picks, where it lands, when they
// are built and dropped.

#include "game/content/ImageEdges.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kova {
namespace {

constexpr std::uint32_t Solid = 0xFF336699;

// One string per row, 'X' solid, anything else clear.
MemoryImage Picture(const std::vector<std::string>& rows)
{
    MemoryImage image;
    image.CreateBlank(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    std::uint32_t* bits = image.GetBits();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            bits[y * rows[0].size() + x] = rows[y][x] == 'X' ? Solid : 0;
    return image;
}

int AlphaAt(MemoryImage& image, int x, int y)
{
    return static_cast<int>(image.GetBits()[y * image.GetWidth() + x] >> 24);
}

std::vector<std::uint32_t> Pixels(MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + image.GetPixelCount());
}

TEST(ImageEdgesTest, PicturesWithoutStepsAreUnchanged)
{
    const std::vector<std::vector<std::string>> cases = {
        {"XXXX", "XXXX", "XXXX"},                         // fully opaque
        {"......", "..XXX.", "..XXX.", "......"},         // opaque rectangle inside clear pixels
        {"........", "..XXXX..", "........"},             // one row bounded by clear pixels
        {"X"},
    };
    for (const auto& rows : cases) {
        MemoryImage image = Picture(rows);
        const std::vector<std::uint32_t> before = Pixels(image);
        FadeImageEdges(image);
        EXPECT_EQ(Pixels(image), before) << rows[0] << " / " << rows.size() << " rows";
    }
}

TEST(ImageEdgesTest, AStepOfTheTopOrBottomEdgeRampsUpToTheNextStep)
{
    // The edge climbs to the right on top, or falls to the right underneath;
    // either way the three pixels of row 1 past the corner ramp up.
    const std::vector<std::vector<std::string>> cases = {
        {"......XXXX", "...XXXXXXX", "XXXXXXXXXX"},
        {"XXXXXXXXXX", "...XXXXXXX", "......XXXX"},
    };
    for (const auto& rows : cases) {
        MemoryImage image = Picture(rows);
        FadeImageEdges(image);
        EXPECT_EQ(AlphaAt(image, 3, 1), 63) << rows[0];
        EXPECT_EQ(AlphaAt(image, 4, 1), 127) << rows[0];
        EXPECT_EQ(AlphaAt(image, 5, 1), 191) << rows[0];
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x) {
                if (y == 1 && x >= 3 && x <= 5)
                    continue;
                const bool solid = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'X';
                EXPECT_EQ(AlphaAt(image, x, y), solid ? 255 : 0)
                    << rows[0] << " at " << x << ", " << y << ": a run reaching the border is left alone";
            }
        EXPECT_EQ(image.GetBits()[10 + 3] & 0xFFFFFF, Solid & 0xFFFFFF) << "colour bytes stay";
    }
}

TEST(ImageEdgesTest, ABumpWhoseEdgeGoesOnRisesAndFalls)
{
    MemoryImage image = Picture({
        "..........",
        "...XXX....",
        "XXXXXXXXXX",
    });
    FadeImageEdges(image);
    // Split over 1 + 2 pixels; the backward pass leaves it as the edge goes on.
    EXPECT_EQ(AlphaAt(image, 3, 1), 127);
    EXPECT_EQ(AlphaAt(image, 4, 1), 170);
    EXPECT_EQ(AlphaAt(image, 5, 1), 85);
    EXPECT_EQ(AlphaAt(image, 2, 1), 0);
    EXPECT_EQ(AlphaAt(image, 6, 1), 0);
}

// An opaque 2 by 2 block at (3, 2) inside clear pixels.
MemoryImage DotSource()
{
    return Picture({"........", "........", "...XX...", "...XX...", "........", "........"});
}

TEST(ImageEdgesTest, BlendedImagePicksTheQuarterPixelCopyAndDrawsItAtWholePixels)
{
    MemoryImage source = DotSource();
    BlendedImage blended;
    blended.SetImage(&source);
    EXPECT_EQ(blended.GetSourceRect().width, 8);

    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    blended.Draw(g, 10.3f, 20.9f);
    MemoryImage* variant = blended.GetVariant(1, 3);
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].source, variant);
    EXPECT_EQ(screen.calls[0].x, 10);
    EXPECT_EQ(screen.calls[0].y, 20);

    blended.Draw(g, 11.3f, 5.9f);
    ASSERT_EQ(screen.calls.size(), 2u);
    EXPECT_EQ(screen.calls[1].source, variant) << "built once, then reused";
    EXPECT_EQ(screen.calls[1].x, 11);
    EXPECT_EQ(screen.calls[1].y, 5);
    int built = 0;
    for (int i = 0; i < BlendedImage::Steps; ++i)
        for (int j = 0; j < BlendedImage::Steps; ++j)
            built += blended.GetVariant(i, j) != nullptr;
    EXPECT_EQ(built, 1);

    blended.Draw(g, -0.3f, 2.0f);
    EXPECT_NE(blended.GetVariant(2, 0), nullptr) << "fractions are taken above the floor";
    EXPECT_EQ(screen.calls.back().x, 0);
}

TEST(ImageEdgesTest, BlendedCopiesAreTheSourceShiftedLeftAndUp)
{
    MemoryImage source = DotSource();
    BlendedImage blended;
    blended.SetImage(&source);
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    blended.Draw(g, 0.8f, 0.8f);
    MemoryImage* whole = blended.GetVariant(3, 3);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(AlphaAt(*whole, 3, 2), 255) << "offset 0 is a copy";
    EXPECT_EQ(AlphaAt(*whole, 4, 3), 255);
    EXPECT_EQ(AlphaAt(*whole, 2, 2), 0);
    EXPECT_EQ(AlphaAt(*whole, 5, 3), 0);

    blended.Draw(g, 0.3f, 0.8f);
    MemoryImage* half = blended.GetVariant(1, 3);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetWidth(), 8);
    EXPECT_EQ(half->GetHeight(), 6);
    EXPECT_GT(AlphaAt(*half, 2, 2), 0) << "half a pixel to the left reaches the column before";
    EXPECT_LT(AlphaAt(*half, 4, 2), 255);
    EXPECT_EQ(AlphaAt(*half, 3, 1), 0) << "no shift up at offset 0";
}

TEST(ImageEdgesTest, ANewSourceOrFreedVariantsAreBuiltAgain)
{
    MemoryImage first = DotSource();
    MemoryImage second = Picture({"XX", "XX"});
    BlendedImage blended;
    blended.SetImage(&first);
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    blended.Draw(g, 1.0f, 1.0f);
    ASSERT_NE(blended.GetVariant(0, 0), nullptr);

    blended.FreeVariants();
    EXPECT_EQ(blended.GetVariant(0, 0), nullptr);
    blended.Draw(g, 1.0f, 1.0f);
    ASSERT_NE(blended.GetVariant(0, 0), nullptr);

    blended.SetImageRect(&second, Rect(0, 0, 2, 1));
    EXPECT_EQ(blended.GetVariant(0, 0), nullptr) << "a new source drops every copy";
    EXPECT_EQ(blended.GetSource(), &second);
    blended.Draw(g, 1.0f, 1.0f);
    EXPECT_EQ(blended.GetVariant(0, 0)->GetHeight(), 1) << "the copy has the rectangle's size";

    BlendedImage empty;
    const std::size_t before = screen.calls.size();
    empty.Draw(g, 3, 3);
    EXPECT_EQ(screen.calls.size(), before) << "no source draws nothing";
}

} // namespace
} // namespace Kova
