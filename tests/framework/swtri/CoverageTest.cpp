#include "CoverageReference.h"
#include "SwTriTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace SwTriTest;

namespace {

constexpr int kSize = 48;
// Slopes are rounded to 1/65536 pixel per row; over a few dozen rows a centre
// this close to a sloped edge may fall on either side.
constexpr double kRoundingSlack = 1.0 / 256;

const FillerColor kWhite{255, 255, 255, 255};

FillerVertex Opaque(std::int32_t x, std::int32_t y)
{
    FillerVertex v;
    v.x = x;
    v.y = y;
    v.alpha = v.red = v.green = v.blue = Channel(255);
    return v;
}

// Paints the triangle opaque with the vertex-colour filler of a 32-bit ARGB
// destination and with the point-sampled texture filler of an RGB565 one.
void ExpectCoverage(const FillerVertex* corners, bool exact)
{
    const ReferenceTriangle reference(corners);
    const std::vector<std::uint32_t> white = {~0u};
    const FillerTexture texture = MakeTexture(white, 1);
    Canvas argb(kSize, kSize, 4, 0);
    Fill(argb, FormatArgb8888, FillVertexColor, corners, nullptr, kWhite);
    Canvas rgb565(kSize, kSize, 2, 0, 6);
    Fill(rgb565, FormatRgb565, FillTextured, corners, &texture, kWhite);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool expected = reference.Covers(x, y);
            if (!exact && reference.DistanceToSlopedEdge(x, y) < kRoundingSlack)
                continue;
            ASSERT_EQ(argb.At(x, y) != 0, expected)
                << "ARGB pixel (" << x << ", " << y << ") of (" << corners[0].x << ", " << corners[0].y << ") ("
                << corners[1].x << ", " << corners[1].y << ") (" << corners[2].x << ", " << corners[2].y << ")";
            ASSERT_EQ(rgb565.At(x, y) != 0, expected) << "RGB565 pixel (" << x << ", " << y << ")";
        }
    }
}

} // namespace

TEST(Coverage, RandomTrianglesMatchTheFillRule)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> coordinate(0, kSize * 65536);
    std::uniform_int_distribution<int> pixel(0, kSize);
    for (int i = 0; i < 3000; ++i) {
        FillerVertex corners[3];
        for (FillerVertex& c : corners) {
            // Some corners on whole pixels, where centres fall exactly on edges and rows.
            if (i % 3 == 0)
                c = Opaque(pixel(random) * 65536, pixel(random) * 65536);
            else
                c = Opaque(coordinate(random), coordinate(random));
        }
        if (i % 7 == 0)
            corners[1].y = corners[0].y; // flat top or bottom
        ExpectCoverage(corners, false);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// Rows a power of two apart and corners on half pixels keep every slope exact,
// so centres on an edge must follow the top-left rule to the pixel.
TEST(Coverage, ExactEdgesFollowTheTopLeftRule)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> half(0, 2 * kSize);
    std::uniform_int_distribution<int> power(0, 4);
    std::uniform_int_distribution<int> shape(0, 2);
    std::uniform_int_distribution<int> start(0, kSize / 3);
    for (int i = 0; i < 2000; ++i) {
        const int step = 1 << power(random);
        const int top = start(random);
        const int pattern[3][3] = {{0, 0, 1}, {0, 1, 1}, {0, 1, 2}};
        const int* rows = pattern[shape(random)];
        int ys[3];
        for (int k = 0; k < 3; ++k)
            ys[k] = top + rows[k] * step;
        FillerVertex corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = Opaque(half(random) * 32768, ys[k] * 65536);
        std::shuffle(corners, corners + 3, random);
        ExpectCoverage(corners, true);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// Every row of every format touches only the pixels its triangle covers, and
// reads only inside its texture (the sanitizers watch the reads).
TEST(Coverage, EveryRowStaysInsideItsTriangle)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 24 * 65536);
    std::uniform_int_distribution<std::uint32_t> word;
    std::uniform_int_distribution<std::int32_t> uv(-3 * 65536, 7 * 65536);
    std::vector<std::uint32_t> texels(16);
    for (int format : {FormatArgb8888, FormatXrgb8888, FormatRgb565, FormatRgb555}) {
        for (unsigned features = 0; features < 32; ++features) {
            for (int i = 0; i < 12; ++i) {
                for (std::uint32_t& t : texels)
                    t = word(random);
                const FillerTexture texture = MakeTexture(texels, 4);
                FillerVertex corners[3];
                for (FillerVertex& c : corners) {
                    c.x = coordinate(random);
                    c.y = coordinate(random);
                    c.u = uv(random);
                    c.v = uv(random);
                    c.alpha = Channel(static_cast<int>(word(random) & 0xFF));
                    c.red = Channel(static_cast<int>(word(random) & 0xFF));
                    c.green = Channel(static_cast<int>(word(random) & 0xFF));
                    c.blue = Channel(static_cast<int>(word(random) & 0xFF));
                }
                const std::uint32_t w = word(random);
                const FillerColor color{int(w >> 24), int((w >> 16) & 0xFF), int((w >> 8) & 0xFF), int(w & 0xFF)};
                const std::uint32_t sentinel = 0x5A5A5A5A;
                Canvas canvas(24, 24, BytesPerPixel(format), sentinel);
                Fill(canvas, format, features, corners, &texture, color);
                const ReferenceTriangle reference(corners);
                const std::uint32_t mask = canvas.bytesPerPixel == 2 ? 0xFFFF : ~0u;
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 24; ++x)
                        if (canvas.At(x, y) != (sentinel & mask) && !reference.Covers(x, y)) {
                            ASSERT_LT(reference.DistanceToSlopedEdge(x, y), kRoundingSlack)
                                << "format " << format << " features " << features << " pixel " << x << ", " << y;
                        }
            }
        }
    }
}
