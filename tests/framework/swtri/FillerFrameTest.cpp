#include "CoverageReference.h"
#include "SwTriTestSupport.h"
#include "framework/swtri/TriangleFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

using namespace SwTriTest;

namespace {

constexpr unsigned T = FillTextured;
constexpr unsigned A = FillAlpha;
constexpr unsigned V = FillVertexColor;
constexpr unsigned C = FillConstantColor;
constexpr unsigned B = FillBilinear;

const FillerColor kWhite{255, 255, 255, 255};

using PixelSet = std::set<std::pair<int, int>>;

FillerVertex Opaque(double x, double y)
{
    FillerVertex v = Corner(x, y);
    v.alpha = v.red = v.green = v.blue = Channel(255);
    return v;
}

PixelSet Painted(const FillerVertex* corners, int size)
{
    Canvas canvas(size, size, 4, 0);
    Fill(canvas, FormatArgb8888, V, corners, nullptr, kWhite);
    PixelSet painted;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (canvas.At(x, y) != 0)
                painted.insert({x, y});
    return painted;
}

// The sample an XRGB bilinear copy stores (0xFF top byte) at (u, v).
std::uint32_t StoredSample(const std::vector<std::uint32_t>& texels, int width, double u, double v)
{
    return DrawOnePixel({.format = FormatXrgb8888,
                         .features = T | B,
                         .texels = texels,
                         .textureWidth = width,
                         .u = Fixed(u),
                         .v = Fixed(v)});
}

// The filtered texel written out from its definition, taps addressed by signed row and column.
std::uint32_t ReferenceSample(const std::vector<std::uint32_t>& texels, int width, double u, double v)
{
    const std::int64_t uu = Fixed(u) - 0x8000;
    const std::int64_t vv = Fixed(v) - 0x8000;
    const std::int64_t column = uu >> 16;
    const std::int64_t row = vv >> 16;
    auto tap = [&](std::int64_t dx, std::int64_t dy) -> std::uint32_t {
        const std::int64_t index = (row + dy) * width + column + dx;
        return index >= 0 && index < static_cast<std::int64_t>(texels.size()) ? texels[index] : 0;
    };
    const std::uint32_t fx = static_cast<std::uint32_t>((uu & 0xFFFE) + 1);
    const std::uint32_t fy = static_cast<std::uint32_t>((vv & 0xFFFE) + 1);
    const std::uint32_t weights[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                                      ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
    const std::uint32_t taps[4] = {tap(0, 0), tap(1, 0), tap(0, 1), tap(1, 1)};
    std::uint32_t sums[3] = {};
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t k = (weights[i] * (taps[i] >> 24)) >> 16;
        for (int c = 0; c < 3; ++c)
            sums[c] += ((taps[i] >> (16 - 8 * c)) & 0xFF) * k;
    }
    return 0xFF000000 | (((sums[0] >> 8) & 0xFF) << 16) | (((sums[1] >> 8) & 0xFF) << 8) | ((sums[2] >> 8) & 0xFF);
}

} // namespace

TEST(FillerFrame, FixedFloor)
{
    EXPECT_EQ(FixedFloor(0x18000), 0x10000);
    EXPECT_EQ(FixedFloor(0), 0);
    EXPECT_EQ(FixedFloor(-0x8000), -0x10000);
    EXPECT_EQ(FixedFloor(-0x4000), -0x10000);
    EXPECT_EQ(FixedFloor(-0x10000), -0x10000);
}

TEST(FillerFrame, PaintsCentresInsideWithTopAndLeftEdges)
{
    const FillerVertex corners[3] = {Opaque(0, 0), Opaque(4, 0), Opaque(0, 4)};
    const PixelSet expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}};
    EXPECT_EQ(Painted(corners, 6), expected);
}

TEST(FillerFrame, WholeRowsAndColumnsOnEdges)
{
    // Top at y = 10.0 draws row 10, bottom at 20.0 does not draw row 20; the
    // span from x = 3.0 to 7.0 is columns 3 to 6. The flat top has no upper part.
    const FillerVertex corners[3] = {Opaque(3, 10), Opaque(7, 10), Opaque(3, 20)};
    const PixelSet painted = Painted(corners, 24);
    for (int x = 3; x <= 6; ++x)
        EXPECT_TRUE(painted.count({x, 10})) << x;
    EXPECT_FALSE(painted.count({2, 10}));
    EXPECT_FALSE(painted.count({7, 10}));
    EXPECT_FALSE(painted.count({3, 9}));
    EXPECT_TRUE(painted.count({3, 19}));
    EXPECT_FALSE(painted.count({3, 20}));
}

TEST(FillerFrame, DrawsTheSameWhateverTheCornerOrder)
{
    const FillerVertex shapes[][3] = {
        {Opaque(3, 10), Opaque(7, 10), Opaque(7, 20)},
        {Opaque(1.5, 2.25), Opaque(9.75, 2.25), Opaque(4.1, 11.6)},
        {Opaque(0.2, 0.7), Opaque(11.3, 5.9), Opaque(6.6, 13.1)},
    };
    for (const auto& shape : shapes) {
        int order[3] = {0, 1, 2};
        const FillerVertex first[3] = {shape[0], shape[1], shape[2]};
        const PixelSet expected = Painted(first, 24);
        EXPECT_FALSE(expected.empty());
        while (std::next_permutation(order, order + 3)) {
            const FillerVertex corners[3] = {shape[order[0]], shape[order[1]], shape[order[2]]};
            EXPECT_EQ(Painted(corners, 24), expected);
        }
    }
}

TEST(FillerFrame, DegenerateTrianglesDrawNothing)
{
    const FillerVertex sameRows[3] = {Opaque(1, 10.2), Opaque(8, 10.5), Opaque(3, 10.9)};
    EXPECT_TRUE(Painted(sameRows, 16).empty());
    const FillerVertex middleOnLongEdge[3] = {Opaque(0, 0), Opaque(4, 4), Opaque(8, 8)};
    EXPECT_TRUE(Painted(middleOnLongEdge, 16).empty());
}

TEST(FillerFrame, PointSamplingChecksOnlyTheLinearIndex)
{
    const std::vector<std::uint32_t> texels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    // Column 2 of a 2-wide texture is the first texel of the next row.
    EXPECT_EQ(DrawOnePixel({.features = T, .texels = texels, .textureWidth = 2, .u = Fixed(2.5)}), 0xFF000003u);
    // Past the last texel, and at a negative coordinate: transparent black.
    for (std::int32_t u : {Fixed(4), Fixed(-0.5)}) {
        EXPECT_EQ(DrawOnePixel({.features = T, .dest = 0xFF808080, .texels = texels, .textureWidth = 2, .u = u}),
                  0xFF000000u);
        EXPECT_EQ(DrawOnePixel({.features = T | A, .dest = 0xFF808080, .texels = texels, .textureWidth = 2, .u = u}),
                  0xFF808080u);
    }
}

TEST(FillerFrame, BilinearSamplesAtTheTextureBorders)
{
    const std::vector<std::uint32_t> texels = {0xFF102030, 0xC0405060, 0xFF708090, 0x80A0B0C0,
                                               0xFFFF0000, 0x4000FF00, 0xFF0000FF, 0xFFFFFFFF};
    const struct {
        const char* name;
        double u, v;
    } places[] = {
        {"left half texel takes the row above", 0.25, 1.5},
        {"left half texel of row 0 fades to transparent", 0.25, 0.5},
        {"top half texel row fades to transparent", 1.0, 0.25},
        {"bottom row has transparent lower taps", 1.0, 1.75},
        {"inside", 1.3, 1.1},
        {"texel centre", 2.5, 1.5},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(StoredSample(texels, 4, p.u, p.v), ReferenceSample(texels, 4, p.u, p.v));
    }
    // At u = v = 0.5 the top-left texel alone counts, with weight 254.
    EXPECT_EQ(StoredSample({~0u, ~0u, ~0u, ~0u}, 2, 0.5, 0.5), 0xFFFDFDFDu);
}

TEST(FillerFrame, OpaqueWhiteFiltersTo250Through253)
{
    const std::vector<std::uint32_t> white(16, ~0u);
    for (double u = 0.5; u <= 3.5; u += 0.125) {
        for (double v = 0.5; v <= 3.5; v += 0.125) {
            const std::uint32_t channel = StoredSample(white, 4, u, v) & 0xFF;
            ASSERT_GE(channel, 250u) << u << ", " << v;
            ASSERT_LE(channel, 253u) << u << ", " << v;
        }
    }
}

TEST(FillerFrame, TexelAlpha8IsSkippedByEveryAlphaRow)
{
    for (int format : {FormatArgb8888, FormatXrgb8888, FormatRgb565, FormatRgb555}) {
        for (unsigned features = T | A; features < 32; ++features) {
            const std::uint32_t dest = 0x7FFF1234;
            const std::uint32_t got = DrawOnePixel({.format = format,
                                                    .features = features,
                                                    .dest = dest,
                                                    .texels = {0x08FFFFFF},
                                                    .u = Fixed(0.5),
                                                    .v = Fixed(0.5),
                                                    .color = kWhite,
                                                    .shade = {Channel(255), Channel(255), Channel(255), Channel(255)}});
            EXPECT_EQ(got, BytesPerPixel(format) == 2 ? dest & 0xFFFF : dest)
                << "format " << format << " features " << features;
        }
    }
}

// Stray interpolated colours are taken as 0..255: alpha a hair below 0.0 acts
// as 0.0 (not as a huge unsigned value that is stored opaque), red above 255 as 255.x.
TEST(FillerFrame, StrayColoursAreClamped)
{
    for (int format : {FormatArgb8888, FormatXrgb8888, FormatRgb565, FormatRgb555}) {
        for (unsigned features : {V, V | C, T | V, T | V | C, T | A | V | C | B}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " features " << features);
            OnePixel pixel{.format = format,
                           .features = features,
                           .dest = 0x80345678,
                           .texels = {~0u},
                           .u = Fixed(0.5),
                           .v = Fixed(0.5),
                           .color = {200, 255, 128, 64},
                           .shade = {0, Channel(100), Channel(100), Channel(100)}};
            const std::uint32_t atZero = DrawOnePixel(pixel);
            pixel.shade[0] = -1;
            EXPECT_EQ(DrawOnePixel(pixel), atZero);

            pixel.shade = {Channel(255), 0xFFFFFF, Channel(100), Channel(100)};
            const std::uint32_t atTop = DrawOnePixel(pixel);
            pixel.shade[1] = Channel(256);
            EXPECT_EQ(DrawOnePixel(pixel), atTop);
        }
    }
}

// Corners with alpha 0 along one edge: rounding in the walk must not make the
// alpha next to that edge wrap around to a huge value and paint the pixel.
TEST(FillerFrame, AlphaNearAZeroEdgeStaysNearZero)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 32 * 65536);
    std::uniform_int_distribution<std::int32_t> pixel(0, 32);
    for (int i = 0; i < 2000; ++i) {
        // Corners on whole pixels put centres exactly on the edge of alpha 0.
        FillerVertex corners[3];
        for (FillerVertex& c : corners) {
            c.x = i % 2 ? coordinate(random) : pixel(random) * 65536;
            c.y = i % 2 ? coordinate(random) : pixel(random) * 65536;
        }
        corners[2].alpha = Channel(255);
        Canvas canvas(32, 32, 4, 0);
        Fill(canvas, FormatArgb8888, V, corners, nullptr, kWhite);
        // Alpha at a centre, from barycentric weights in doubles.
        const double x0 = corners[0].x, y0 = corners[0].y, x1 = corners[1].x, y1 = corners[1].y;
        const double x2 = corners[2].x, y2 = corners[2].y;
        const double area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (canvas.At(x, y) == 0)
                    continue;
                const double px = x * 65536.0, py = y * 65536.0;
                const double w2 = ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) / area;
                ASSERT_GT(w2 * 255, 7.0) << "pixel " << x << ", " << y << " of triangle " << i;
            }
        }
    }
}

// An edge far flatter than 1:32768 overflows 64-bit slope products; its row must
// still stay inside the triangle.
TEST(FillerFrame, VeryFlatEdgesStayInsideTheTriangle)
{
    const int width = 20010;
    FillerVertex corners[3] = {Opaque(0, 10), Opaque(20000, 10), Opaque(0, 12.5)};
    corners[0].y -= 1;
    corners[1].y += 1;
    Canvas canvas(width, 14, 4, 0);
    Fill(canvas, FormatArgb8888, V, corners, nullptr, kWhite);
    const ReferenceTriangle reference(corners);
    int painted = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool on = canvas.At(x, y) != 0;
            painted += on;
            if (on != reference.Covers(x, y)) {
                ASSERT_LT(reference.DistanceToSlopedEdge(x, y), 1.0 / 256) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(painted, 25000);
}

#if defined(__SSE2__)
// The vector sample must equal the plain one bit for bit, inside the texture
// and across its borders.
TEST(FillerFrame, VectorBilinearSampleMatchesThePlainOne)
{
    std::mt19937 random(23);
    std::uniform_int_distribution<std::uint32_t> word;
    std::uniform_int_distribution<std::int32_t> coordinate(-2 * 65536, 10 * 65536);
    std::vector<std::uint32_t> texels(8 * 6);
    for (int round = 0; round < 50; ++round) {
        for (std::uint32_t& t : texels) {
            t = word(random);
            if (t & 1)
                t |= 0xFF000000; // plenty of opaque texels too
        }
        const FillerTexture texture = MakeTexture(texels, 8);
        FillerSource source;
        source.bits = texture.bits;
        source.width = 8;
        source.pixelCount = texture.pixelCount;
        source.unguardedCount = source.pixelCount - source.width - 1;
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t u = static_cast<std::uint32_t>(coordinate(random));
            const std::uint32_t v = static_cast<std::uint32_t>(coordinate(random));
            const BilinearSample plain = SampleBilinearScalar(source, u, v);
            const BilinearSample lanes = SampleBilinearSse2(source, u, v);
            ASSERT_EQ(lanes.rgb, plain.rgb) << u << ", " << v;
            ASSERT_EQ(lanes.alpha, plain.alpha) << u << ", " << v;
        }
    }
}
#endif
