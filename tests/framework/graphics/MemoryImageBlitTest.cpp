#include "framework/graphics/MemoryImage.h"

#include "framework/graphics/BlitKernels.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Kova;
using enum DrawMode;
using namespace Kova::Test;

namespace {

using Pixels32 = std::vector<std::uint32_t>;


MemoryImage MakeImage(const Pixels32& pixels, int width, int height)
{
    MemoryImage image(nullptr);
    SetPixels(image, pixels, width, height);
    return image;
}

// Alphas mostly in runs, as sprites have them: transparent, opaque and translucent stretches.
Pixels32 RandomSprite(std::mt19937& rng, std::size_t count)
{
    Pixels32 pixels(count);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF), alpha(0, 255), kind(0, 3), runLength(1, 9);
    std::size_t i = 0;
    while (i < count) {
        const std::uint32_t k = kind(rng);
        for (std::uint32_t n = runLength(rng); n > 0 && i < count; --n, ++i) {
            const std::uint32_t a = k == 0 ? 0 : k == 1 ? 255 : alpha(rng);
            pixels[i] = a << 24 | any(rng);
        }
    }
    return pixels;
}

Pixels32 RandomPixels(std::mt19937& rng, std::size_t count, bool opaque)
{
    Pixels32 pixels(count);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFFFF);
    for (std::uint32_t& p : pixels)
        p = opaque ? (any(rng) | 0xFF000000) : any(rng);
    return pixels;
}

} // namespace

TEST(MemoryImageFill, WorkedNumbers)
{
    struct Case {
        const char* name;
        std::uint32_t dest;
        Color color;
        std::uint32_t expected;
    } cases[] = {
        {"opaque colour is stored exactly", 0x12345678, Color(255, 0, 0, 255), 0xFFFF0000},
        {"half red on opaque black", 0xFF000000, Color(255, 0, 0, 128), 0xFF7F0000},
        {"half red on transparent gets full weight", 0x00000000, Color(255, 0, 0, 128), 0x80FE0000},
        {"alpha 0 leaves the pixel", 0x00000000, Color(255, 255, 255, 0), 0x00000000},
        {"alpha 0 on an opaque pixel", 0xFF102030, Color(255, 255, 255, 0), 0xFF102030},
        {"half grey on half-transparent", 0x80FFFFFF, Color(0, 0, 0, 128), Ref::Fill(0x80FFFFFF, 0x80000000, 128)},
    };
    for (const Case& c : cases) {
        for (const DrawMode mode : {Normal, Additive}) {
            SCOPED_TRACE(c.name);
            MemoryImage image = MakeImage({c.dest}, 1, 1);
            image.FillRect(Rect(0, 0, 1, 1), c.color, mode);
            EXPECT_EQ(image.GetBits()[0], c.expected) << std::hex << image.GetBits()[0];
        }
    }
}

TEST(MemoryImageFill, MatchesTheBlendRuleAndStaysInside)
{
    std::mt19937 rng(7);
    const Pixels32 pixels = RandomPixels(rng, 8 * 6, false);
    const Color color(200, 100, 50, 77);
    MemoryImage image = MakeImage(pixels, 8, 6);
    const int count = image.bitsChangedCount;
    image.FillRect(Rect(-3, 2, 6, 10), color, Normal);
    EXPECT_EQ(image.bitsChangedCount, count + 1);
    const Pixels32 after = Pixels(image);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 8 + x);
            const bool inside = x < 3 && y >= 2;
            EXPECT_EQ(after[i], inside ? Ref::Fill(pixels[i], color.ToInt(), 77) : pixels[i]) << x << "," << y;
        }
    EXPECT_EQ(image.bits[48], MemoryImage::GuardWord);

    image.ClearRect(Rect(6, 4, 5, 5));
    const Pixels32 cleared = Pixels(image);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 8 + x);
            EXPECT_EQ(cleared[i], x >= 6 && y >= 4 ? 0u : after[i]);
        }
}

TEST(MemoryImageFill, SpansWithCoverage)
{
    // Coverage laid over the destination from (1, 2), rows 4 bytes apart.
    const std::uint8_t coverage[] = {
        255, 0, 128, 9,  //
        64, 1, 255, 255,
    };
    MemoryImage image = MakeImage(Pixels32(6 * 4, 0xFF000000), 6, 4);
    const Span spans[] = {{2, 1, 4}, {3, 2, 2}};
    const Color red(255, 0, 0, 255);
    image.FillSpansWithCoverage(spans, 2, red, Normal, coverage, 1, 2, 4, 2);

    const auto at = [&](int x, int y) { return image.GetBits()[y * 6 + x]; };
    EXPECT_EQ(at(1, 2), 0xFFFE0000u);  // a = 255: weight 255 of 256
    EXPECT_EQ(at(2, 2), 0xFF000000u);  // coverage 0: weight 0, skipped
    EXPECT_EQ(at(3, 2), Ref::Fill(0xFF000000, 0xFFFF0000, 128));
    EXPECT_EQ(at(4, 2), Ref::Fill(0xFF000000, 0xFFFF0000, 9));
    EXPECT_EQ(at(2, 3), Ref::Fill(0xFF000000, 0xFFFF0000, 1));
    EXPECT_EQ(at(3, 3), 0xFFFE0000u);
    EXPECT_EQ(at(0, 2), 0xFF000000u);
    EXPECT_EQ(at(5, 2), 0xFF000000u);

    // A translucent colour scales the coverage: (128 x (255 + 1)) >> 8 = 128.
    MemoryImage half = MakeImage({0xFF000000}, 1, 1);
    const Span one[] = {{0, 0, 1}};
    const std::uint8_t full[] = {255};
    half.FillSpansWithCoverage(one, 1, Color(255, 0, 0, 128), Normal, full, 0, 0, 1, 1);
    EXPECT_EQ(half.GetBits()[0], 0xFF7F0000u);
}

TEST(MemoryImageBlit, WorkedNumbers)
{
    const Color grey(128, 128, 128, 255);
    struct Case {
        const char* name;
        std::uint32_t dest, source;
        bool destFlagsOpaque;
        Color color;
        DrawMode mode;
        bool sourceHasAlpha;
        std::uint32_t expected;
    } cases[] = {
        {"opaque copy keeps the word", 0xFF000000, 0xFF123456, true, Color::White, Normal, false, 0xFF123456},
        {"opaque copy onto alpha keeps the word", 0x00000000, 0xFF123456, false, Color::White, Normal, false,
         Ref::White(0, 0xFF123456)},
        {"half onto opaque", 0xFF204060, 0x80FF8040, true, Color::White, Normal, false, 0xFF8F6050},
        {"blue products shift apart", 0xFF000001, 0x80000001, true, Color::White, Normal, false, 0xFF000000},
        {"transparent never draws (fast)", 0xFF204060, 0x00FFFFFF, true, Color::White, Normal, false, 0xFF204060},
        {"transparent never draws (alpha dest)", 0x10204060, 0x00FFFFFF, false, Color::White, Normal, false,
         0x10204060},
        {"transparent never draws (tinted)", 0x10204060, 0x00FFFFFF, false, grey, Normal, false, 0x10204060},
        {"half onto transparent", 0x00000000, 0x80FF0000, false, Color::White, Normal, false, 0x80FE0000},
        {"grey tint", 0xFF102030, 0xC0F0E0D0, true, grey, Normal, false, Ref::Tinted(0xFF102030, 0xC0F0E0D0, grey)},
        {"colour tint", 0x80102030, 0xC0F0E0D0, false, Color(255, 128, 0, 200), Normal, false,
         Ref::Tinted(0x80102030, 0xC0F0E0D0, Color(255, 128, 0, 200))},
        {"additive adds colour of transparent pixels", 0xFF909090, 0x00808080, true, Color::White, Additive, false,
         0xFFFFFFFF},
        {"additive weighs by alpha when the source has alpha", 0xFF909090, 0x00808080, true, Color::White, Additive,
         true, 0xFF909090},
        {"additive keeps destination alpha", 0x40101010, 0x80404040, false, Color::White, Additive, true, 0x40303030},
        {"additive tinted", 0x40101010, 0x80FF8040, false, Color(255, 128, 64, 128), Additive, true,
         Ref::Additive(0x40101010, 0x80FF8040, Color(255, 128, 64, 128), true)},
        {"draw mode 2 draws nothing", 0xFF000000, 0xFFFFFFFF, true, Color::White, static_cast<DrawMode>(2), false,
         0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage dest = MakeImage({c.dest}, 1, 1);
        dest.ForceTransAlpha(!c.destFlagsOpaque, !c.destFlagsOpaque);
        MemoryImage source = MakeImage({c.source}, 1, 1);
        source.ForceTransAlpha(false, c.sourceHasAlpha);
        dest.BlitAt(&source, 0, 0, Rect(0, 0, 1, 1), c.color, c.mode);
        EXPECT_EQ(dest.GetBits()[0], c.expected) << std::hex << dest.GetBits()[0];
        EXPECT_TRUE(source.drawn);
    }
}

// Every path against the written-out rules on random sprites, with sub-rectangles
// so that runs start and end inside the source rows.
TEST(MemoryImageBlit, MatchesTheBlendRules)
{
    struct Path {
        const char* name;
        bool opaqueDest;
        Color color;
        DrawMode mode;
    } paths[] = {
        {"fast", true, Color::White, Normal},
        {"white onto alpha", false, Color::White, Normal},
        {"white onto opaque pixels with alpha flags", true, Color::White, Normal},
        {"grey tint", false, Color(90, 90, 90, 200), Normal},
        {"colour tint", false, Color(255, 40, 7, 255), Normal},
        {"additive", false, Color::White, Additive},
        {"additive tinted", false, Color(30, 200, 255, 100), Additive},
    };
    std::mt19937 rng(11);
    constexpr int SW = 37, SH = 9, DW = 41, DH = 12;
    for (const Path& p : paths) {
        for (bool palettized : {false, true}) {
            SCOPED_TRACE(p.name);
            SCOPED_TRACE(palettized ? "palettized source" : "bits source");
            Pixels32 sourcePixels = RandomSprite(rng, SW * SH);
            if (palettized)
                for (std::uint32_t& px : sourcePixels) {
                    // Few enough colours: 18 alphas of 8 colours.
                    std::uint32_t a = px >> 24;
                    a = a == 0 || a == 255 ? a : (a & 0xF0) | 1;
                    px = a << 24 | (px & 0x808080) | 0x102030;
                }
            const Pixels32 destPixels = RandomPixels(rng, DW * DH, p.opaqueDest);
            MemoryImage source = MakeImage(sourcePixels, SW, SH);
            if (palettized) {
                ASSERT_TRUE(source.Palletize());
            }
            MemoryImage dest = MakeImage(destPixels, DW, DH);
            if (p.name == std::string("white onto opaque pixels with alpha flags"))
                dest.ForceTransAlpha(true, true);

            const Rect sourceRect(3, 1, 30, 7);
            const int x = 5, y = 2;
            dest.BlitAt(&source, x, y, sourceRect, p.color, p.mode);
            EXPECT_EQ(palettized, source.palette != nullptr);

            const Pixels32 after = Pixels(dest);
            for (int dy = 0; dy < DH; ++dy)
                for (int dx = 0; dx < DW; ++dx) {
                    const std::size_t di = static_cast<std::size_t>(dy * DW + dx);
                    std::uint32_t expected = destPixels[di];
                    const int sx = dx - x + sourceRect.x, sy = dy - y + sourceRect.y;
                    if (dx >= x && dx < x + sourceRect.width && dy >= y && dy < y + sourceRect.height) {
                        const std::uint32_t s = sourcePixels[static_cast<std::size_t>(sy * SW + sx)];
                        if (p.mode == Additive)
                            expected = Ref::Additive(expected, s, p.color, source.hasAlpha);
                        else if (p.color.NotEqual(Color::White))
                            expected = Ref::Tinted(expected, s, p.color);
                        else if (!dest.hasAlpha && !dest.hasTrans)
                            expected = Ref::OpaqueDest(expected, s);
                        else
                            expected = Ref::White(expected, s);
                    }
                    ASSERT_EQ(after[di], expected) << std::hex << "at " << std::dec << dx << "," << dy;
                }
        }
    }
}

// The row-kernel paths against the rules written out pixel by pixel: sources
// of bits and of a palette, destinations opaque, opaque with alpha flags and
// of mixed alphas, the alphas at the rules' edges in runs shorter and longer
// than the vectors (and than a run's 255 pixels), every side clipped (large
// blits and a small one, with and without a palette's table), white and
// tinted, normal and additive, with the scalar kernels and the fastest.
TEST(MemoryImageBlit, KernelPathsMatchTheRulesAtEdgeAlphas)
{
    constexpr std::uint32_t Alphas[] = {0, 1, 127, 254, 255};
    constexpr int RunLengths[] = {1, 2, 7, 8, 9, 16, 17, 40, 300};
    constexpr int SW = 300, SH = 20, DW = 290, DH = 20;
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    // Five alphas of eight colours: few enough to palettize.
    std::uint32_t colours[8];
    for (std::uint32_t& c : colours)
        c = any(rng);
    Pixels32 sourcePixels(SW * SH);
    for (int row = 0; row < SH; ++row)
        for (int i = 0, run = row; i < SW; ++run) {
            const std::uint32_t a = Alphas[run % 5];
            for (int n = RunLengths[run % 9]; n > 0 && i < SW; --n, ++i)
                sourcePixels[static_cast<std::size_t>(row * SW + i)] = a << 24 | colours[(i * 7 + row) % 8];
        }

    enum class Dest { Opaque, OpaqueWithAlphaFlags, EdgeAlphas };
    struct Placement {
        const char* name;
        int x, y;
        Rect sourceRect;
    } placements[] = {
        {"overhangs left and top", -5, -2, Rect(0, 0, SW, SH)},
        {"overhangs right and bottom", DW - 100, DH - 3, Rect(0, 0, SW, SH)},
        {"part of the source", 2, 3, Rect(3, 1, 280, 4)},
    };
    const Color colors[] = {Color::White, Color(90, 90, 90, 200), Color(255, 40, 7, 255), Color(255, 255, 255, 127)};

    // The fastest set again however the test ends.
    struct KernelChoice {
        explicit KernelChoice(bool scalar) { BlitKernels::ForceScalar(scalar); }
        ~KernelChoice() { BlitKernels::ForceScalar(false); }
        KernelChoice(const KernelChoice&) = delete;
        KernelChoice& operator=(const KernelChoice&) = delete;
    };
    for (const bool scalar : {true, false}) {
        const KernelChoice choice(scalar);
        for (const bool palettized : {false, true})
            for (const Dest destKind : {Dest::Opaque, Dest::OpaqueWithAlphaFlags, Dest::EdgeAlphas})
                for (const Color& color : colors)
                    for (const DrawMode mode : {Normal, Additive})
                        for (const Placement& at : placements) {
                            SCOPED_TRACE(testing::Message()
                                         << (scalar ? "scalar" : "fastest") << (palettized ? ", palette" : ", bits")
                                         << (mode == Additive ? ", additive" : "")
                                         << ", destination " << static_cast<int>(destKind) << ", colour " << std::hex
                                         << color.ToInt() << std::dec << ", " << at.name);
                            MemoryImage source = MakeImage(sourcePixels, SW, SH);
                            if (palettized) {
                                ASSERT_TRUE(source.Palletize());
                            }
                            Pixels32 destPixels = RandomPixels(rng, DW * DH, true);
                            if (destKind == Dest::EdgeAlphas)
                                for (std::size_t i = 0; i < destPixels.size(); ++i)
                                    destPixels[i] = (destPixels[i] & 0xFFFFFF) | Alphas[(i / 3) % 5] << 24;
                            MemoryImage dest = MakeImage(destPixels, DW, DH);
                            if (destKind == Dest::OpaqueWithAlphaFlags)
                                dest.ForceTransAlpha(true, true);
                            const bool opaqueFlags = !dest.hasAlpha && !dest.hasTrans;
                            ASSERT_EQ(opaqueFlags, destKind == Dest::Opaque);

                            dest.BlitAt(&source, at.x, at.y, at.sourceRect, color, mode);

                            const Pixels32 after = Pixels(dest);
                            for (int dy = 0; dy < DH; ++dy)
                                for (int dx = 0; dx < DW; ++dx) {
                                    const std::size_t di = static_cast<std::size_t>(dy * DW + dx);
                                    const int sx = dx - at.x + at.sourceRect.x, sy = dy - at.y + at.sourceRect.y;
                                    std::uint32_t expected = destPixels[di];
                                    if (sx >= at.sourceRect.x && sx < at.sourceRect.x + at.sourceRect.width &&
                                        sy >= at.sourceRect.y && sy < at.sourceRect.y + at.sourceRect.height) {
                                        const std::uint32_t s = sourcePixels[static_cast<std::size_t>(sy * SW + sx)];
                                        if (mode == Additive)
                                            expected = Ref::Additive(expected, s, color, source.hasAlpha);
                                        else if (color.NotEqual(Color::White))
                                            expected = Ref::Tinted(expected, s, color);
                                        else if (opaqueFlags)
                                            expected = Ref::OpaqueDest(expected, s);
                                        else
                                            expected = Ref::White(expected, s);
                                    }
                                    ASSERT_EQ(after[di], expected)
                                        << std::hex << "at " << std::dec << dx << "," << dy << std::hex << ": source "
                                        << (sx >= 0 && sx < SW && sy >= 0 && sy < SH
                                                ? sourcePixels[static_cast<std::size_t>(sy * SW + sx)]
                                                : 0u)
                                        << " onto " << destPixels[di];
                                }
                        }
    }
}

TEST(MemoryImageBlit, LongTranslucentRunsBlendEveryPixel)
{
    // Runs longer than any vector width, starting at every offset.
    std::mt19937 rng(3);
    constexpr int W = 300;
    Pixels32 sourcePixels(W);
    for (std::uint32_t& p : sourcePixels)
        p = (std::uniform_int_distribution<std::uint32_t>(1, 254)(rng) << 24) |
            std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng);
    const Pixels32 destPixels = RandomPixels(rng, W, true);
    MemoryImage source = MakeImage(sourcePixels, W, 1);
    for (int start = 0; start < 5; ++start) {
        MemoryImage dest = MakeImage(destPixels, W, 1);
        dest.BlitAt(&source, start, 0, Rect(start, 0, W - start - 1, 1), Color::White, Normal);
        const Pixels32 after = Pixels(dest);
        for (int i = 0; i < W; ++i) {
            const bool inside = i >= start && i < W - 1;
            const std::uint32_t expected = inside ? Ref::OpaqueDest(destPixels[static_cast<std::size_t>(i)],
                                                                    sourcePixels[static_cast<std::size_t>(i)])
                                                  : destPixels[static_cast<std::size_t>(i)];
            ASSERT_EQ(after[static_cast<std::size_t>(i)], expected) << start << " " << i;
        }
    }
}

TEST(MemoryImageBlit, ReadsAndWritesStayInsideTheImages)
{
    const Pixels32 sourcePixels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006,
                                   0xFF000007, 0xFF000008, 0xFF000009};
    MemoryImage source = MakeImage(sourcePixels, 3, 3);
    struct Case {
        const char* name;
        int x, y;
        Rect sourceRect;
        // Destination pixel -> source pixel number (1-based), 0 where untouched.
        std::vector<int> expected;
    } cases[] = {
        {"negative source origin", 0, 0, Rect(-1, -1, 3, 3), {0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5, 0, 0, 0, 0, 0}},
        {"oversized source", 1, 1, Rect(1, 1, 10, 10), {0, 0, 0, 0, 0, 5, 6, 0, 0, 8, 9, 0, 0, 0, 0, 0}},
        {"destination overhangs left and top", -2, -1, Rect(0, 0, 3, 3),
         {6, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"destination overhangs right and bottom", 2, 3, Rect(0, 0, 3, 3),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"wholly outside", 9, 9, Rect(0, 0, 3, 3), std::vector<int>(16, 0)},
        {"source rectangle outside", 0, 0, Rect(5, 5, 2, 2), std::vector<int>(16, 0)},
    };
    for (const Case& c : cases) {
        for (const DrawMode mode : {Normal, Additive}) {
            SCOPED_TRACE(c.name);
            MemoryImage dest = MakeImage(Pixels32(16, 0xFF000000), 4, 4);
            dest.BlitAt(&source, c.x, c.y, c.sourceRect, Color::White, mode);
            const Pixels32 after = Pixels(dest);
            for (std::size_t i = 0; i < 16; ++i)
                EXPECT_EQ(after[i], c.expected[i] ? 0xFF000000u + static_cast<std::uint32_t>(c.expected[i])
                                                  : 0xFF000000u)
                    << i;
        }
    }
}

TEST(MemoryImageBlit, AdditiveAmountsFollowTheSourcePixels)
{
    MemoryImage source = MakeImage({0x80FF8040, 0x40204080}, 2, 1);
    const auto addedOnto = [&source](std::uint32_t under) {
        MemoryImage dest = MakeImage({under, under}, 2, 1);
        dest.BlitAt(&source, 0, 0, Rect(0, 0, 2, 1), Color::White, Additive);
        return Pixels(dest);
    };
    const auto expected = [](std::uint32_t under, const Pixels32& pixels) {
        return Pixels32{Ref::Additive(under, pixels[0], Color::White, true),
                        Ref::Additive(under, pixels[1], Color::White, true)};
    };
    EXPECT_EQ(addedOnto(0xFF102030), expected(0xFF102030, {0x80FF8040, 0x40204080}));
    ASSERT_TRUE(source.addAmounts);
    // Pixels changed after the amounts were made, and the picture palettized.
    source.GetBits()[1] = 0xC0FFFFFF;
    source.RecordBitsChange();
    EXPECT_EQ(addedOnto(0xFF102030), expected(0xFF102030, {0x80FF8040, 0xC0FFFFFF}));
    ASSERT_TRUE(source.Palletize());
    EXPECT_EQ(addedOnto(0x80010203), expected(0x80010203, {0x80FF8040, 0xC0FFFFFF}));
    source.GetBits()[0] = 0x01FFFFFF;
    source.RecordBitsChange();
    EXPECT_EQ(addedOnto(0xFF102030), expected(0xFF102030, {0x01FFFFFF, 0xC0FFFFFF}));
}

TEST(MemoryImageBlit, SourceKinds)
{
    MemoryImage dest = MakeImage({0xFF000000}, 1, 1);
    Image notMemory;
    dest.BlitAt(&notMemory, 0, 0, Rect(0, 0, 1, 1), Color::White, Normal);
    EXPECT_TRUE(notMemory.drawn);
    EXPECT_EQ(dest.GetBits()[0], 0xFF000000u);
    dest.BlitAt(nullptr, 0, 0, Rect(0, 0, 1, 1), Color::White, Normal);

    // A discarded source is drawn from its rebuilt pixels.
    const NativeDisplay display = Display8888();
    FakeImageHost host;
    host.display = &display;
    ScopedImageHost global(&host);
    MemoryImage source;
    SetPixels(source, {0xFF0000FF}, 1, 1);
    source.DiscardBits();
    dest.BlitAt(&source, 0, 0, Rect(0, 0, 1, 1), Color::White, Normal);
    EXPECT_EQ(dest.GetBits()[0], 0xFF0000FFu);
}

TEST(MemoryImageBlit, FloatPositionGoesToTheRotatedDraw)
{
    struct Recorder : MemoryImage {
        Recorder() : MemoryImage(nullptr) {}
        int calls = 0;
        double angle = -1;
        float x = 0, y = 0, centreX = -1, centreY = -1;
        void BlitRotated(Image*, float px, float py, const Rect&, const Rect&, const Color&, DrawMode, double a, float cx,
                         float cy) override
        {
            ++calls;
            x = px;
            y = py;
            angle = a;
            centreX = cx;
            centreY = cy;
        }
    } dest;
    MemoryImage source(nullptr);
    dest.BlitAtF(&source, 1.5f, 2.25f, Rect(0, 0, 1, 1), Rect(0, 0, 4, 4), Color::White, Normal);
    EXPECT_TRUE(source.drawn);
    EXPECT_EQ(dest.calls, 1);
    EXPECT_EQ(dest.angle, 0.0);
    EXPECT_EQ(dest.x, 1.5f);
    EXPECT_EQ(dest.y, 2.25f);
    EXPECT_EQ(dest.centreX, 0.0f);
    EXPECT_EQ(dest.centreY, 0.0f);
}
