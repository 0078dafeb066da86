#include "framework/swtri/TriangleRasterizer.h"

#include "SwTriTestSupport.h"
#include "framework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

using namespace SwTriTest;

namespace {

constexpr unsigned T = FillTextured;
constexpr unsigned A = FillAlpha;
constexpr unsigned V = FillVertexColor;
constexpr unsigned C = FillConstantColor;
constexpr unsigned B = FillBilinear;

TriVertex At(float x, float y, std::uint32_t color = 0xFFFFFFFF, float u = 0, float v = 0)
{
    return TriVertex{x, y, u, v, color};
}

std::unique_ptr<MemoryImage> MakeImage(const std::vector<std::uint32_t>& pixels, int width)
{
    auto image = std::make_unique<MemoryImage>();
    image->CopyBitsFrom(pixels.data(), width, static_cast<int>(pixels.size()) / width, true);
    return image;
}

void ExpectCorner(const FillerVertex& r, float x, float y)
{
    EXPECT_EQ(r.x, static_cast<std::int32_t>(x * 65536.0f));
    EXPECT_EQ(r.y, static_cast<std::int32_t>(y * 65536.0f));
}

int ClipCount(const TriVertex (&tri)[3], ClipVertexList& out, ClipVertexPool& pool)
{
    const TriVertex* const refs[3] = {&tri[0], &tri[1], &tri[2]};
    return ClipPolygonToRect(refs, out, 0, 10, 0, 10, pool);
}

} // namespace

TEST(TriangleRasterizer, ClipsAgainstTheFourLines)
{
    ClipVertexPool pool;
    ClipVertexList out{};

    const TriVertex inside[3] = {At(1, 1), At(9, 2), At(4, 9)};
    ASSERT_EQ(ClipCount(inside, out, pool), 3);
    EXPECT_EQ(out[0], &inside[0]);
    EXPECT_EQ(out[3], nullptr);

    // A vertex and an edge on the lines from inside leave every pass unchanged.
    const TriVertex touching[3] = {At(0, 0), At(10, 0), At(5, 7)};
    ASSERT_EQ(ClipCount(touching, out, pool), 3);
    EXPECT_EQ(pool.count, 0);

    // Touching a line from outside leaves three coinciding points.
    const TriVertex outsideTouch[3] = {At(0, 5), At(-3, 2), At(-3, 8)};
    ASSERT_EQ(ClipCount(outsideTouch, out, pool), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(out[i]->x, 0);
        EXPECT_FLOAT_EQ(out[i]->y, 5);
    }

    const TriVertex away[3] = {At(11, 1), At(19, 2), At(14, 9)};
    EXPECT_EQ(ClipCount(away, out, pool), 0);

    // Cutting off three corners leaves seven vertices.
    const TriVertex big[3] = {At(34.f / 7, -20.f / 7), At(28, 28), At(-20.f / 7, 34.f / 7)};
    EXPECT_EQ(ClipCount(big, out, pool), 7);
    EXPECT_LE(pool.count, ClipVertexPool::Capacity);
}

TEST(TriangleRasterizer, CrossingsInterpolateEveryValue)
{
    const TriVertex outside = At(-2, 0, 0x00000000, 0, 1);
    const TriVertex inside = At(2, 4, 0xC8649632, 1, 0);
    TriVertex cross;
    InterpolateAtX(outside, inside, cross, 0);
    EXPECT_FLOAT_EQ(cross.x, 0);
    EXPECT_FLOAT_EQ(cross.y, 2);
    EXPECT_FLOAT_EQ(cross.u, 0.5f);
    EXPECT_FLOAT_EQ(cross.v, 0.5f);
    EXPECT_EQ(cross.color, 0x64324B19u); // each channel halved, truncated
    InterpolateAtY(outside, inside, cross, 1);
    EXPECT_FLOAT_EQ(cross.x, -1);
    EXPECT_EQ(cross.color, 0x3219250Cu);
}

TEST(TriangleRasterizer, StripsAndFans)
{
    const TriVertex strip[5] = {At(1, 1), At(8, 1.5f), At(1.25f, 8), At(8, 8.5f), At(4, 12)};
    SpyTable spy;
    const Rect clip(0, 0, 16, 16);
    Canvas canvas(16, 16, 4, 0);

    RasterizeTriangleStrip(clip, Color::White, strip, 4, nullptr, canvas.Pixels(), canvas.Pitch(), 0x8888, false, true);
    auto& calls = SpyTable::Calls();
    ASSERT_EQ(calls.size(), 2u);
    const int order[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(calls[t].row, static_cast<int>(V));
        for (int k = 0; k < 3; ++k)
            ExpectCorner(calls[t].corners[k], strip[order[t][k]].x, strip[order[t][k]].y);
    }
    EXPECT_EQ(calls[0].dest, canvas.Pixels());
    EXPECT_EQ(calls[0].pitch, canvas.Pitch());

    calls.clear();
    RasterizeTriangleStrip(clip, Color::White, strip, 5, nullptr, canvas.Pixels(), canvas.Pitch(), 0x8888, false, true);
    ASSERT_EQ(calls.size(), 3u);
    ExpectCorner(calls[2].corners[0], 1.25f, 8);
    ExpectCorner(calls[2].corners[1], 8, 8.5f);
    ExpectCorner(calls[2].corners[2], 4, 12);

    for (int count : {2, 1, 0, -1}) {
        calls.clear();
        RasterizeTriangleStrip(clip, Color::White, strip, count, nullptr, canvas.Pixels(), canvas.Pitch(), 0x8888, false,
                               true);
        EXPECT_TRUE(calls.empty()) << count;
    }

    // Seven clipped vertices draw as a fan of five from the first.
    const TriVertex big[3] = {At(34.f / 7, -20.f / 7), At(28, 28), At(-20.f / 7, 34.f / 7)};
    calls.clear();
    RasterizeTriangleStrip(Rect(0, 0, 10, 10), Color::White, big, 3, nullptr, canvas.Pixels(), canvas.Pitch(), 0x8888,
                           false, true);
    ASSERT_EQ(calls.size(), 5u);
    for (std::size_t k = 1; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].corners[0].x, calls[0].corners[0].x);
        EXPECT_EQ(calls[k].corners[0].y, calls[0].corners[0].y);
        EXPECT_EQ(calls[k].corners[1].x, calls[k - 1].corners[2].x);
        EXPECT_EQ(calls[k].corners[1].y, calls[k - 1].corners[2].y);
    }
}

TEST(TriangleRasterizer, ConvertsCornersTextureAndColour)
{
    auto image = MakeImage({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006, 0xFF000007,
                            0xFF000008},
                           4);
    SpyTable spy;
    Canvas canvas(16, 16, 4, 0);
    const TriVertex tri[3] = {At(1.5f, 2.25f, 0x80C04020, 0.1f, 0.3f), At(9, 2, 0xFF102030, 0.9f, 0.2f),
                              At(3, 9.75f, 0x00000000, 0.5f, 1.0f)};
    RasterizeImageTriangleStrip(Rect(0, 0, 16, 16), Color(10, 20, 30, 40), tri, 3, image.get(), canvas.Pixels(),
                           canvas.Pitch(), 0x8888, false, true);
    auto& calls = SpyTable::Calls();
    ASSERT_EQ(calls.size(), 1u);
    const SpyTable::Call& call = calls[0];
    EXPECT_EQ(call.row, static_cast<int>(T | V | C));
    for (int k = 0; k < 3; ++k) {
        ExpectCorner(call.corners[k], tri[k].x, tri[k].y);
        EXPECT_EQ(call.corners[k].u, static_cast<std::int32_t>(tri[k].u * 4.0f * 65536.0f));
        EXPECT_EQ(call.corners[k].v, static_cast<std::int32_t>(tri[k].v * 2.0f * 65536.0f));
    }
    EXPECT_EQ(call.corners[0].alpha, 0x80 << 16);
    EXPECT_EQ(call.corners[0].red, 0xC0 << 16);
    EXPECT_EQ(call.corners[0].green, 0x40 << 16);
    EXPECT_EQ(call.corners[0].blue, 0x20 << 16);
    EXPECT_EQ(call.texture.bits, image->GetBits());
    EXPECT_EQ(call.texture.width, 4);
    EXPECT_EQ(call.texture.height, 2);
    EXPECT_EQ(call.texture.pixelCount, 8u);
    EXPECT_EQ(call.texture.widthShift, 14);
    EXPECT_EQ(call.texture.maxU, 3 << 16);
    EXPECT_EQ(call.texture.maxV, 1 << 16);
    EXPECT_EQ(call.color.alpha, 40);
    EXPECT_EQ(call.color.red, 10);
    EXPECT_EQ(call.color.green, 20);
    EXPECT_EQ(call.color.blue, 30);
}

TEST(TriangleRasterizer, PicksTheRowFromTextureColourAndFormat)
{
    auto opaque = MakeImage({0xFF000000, 0xFF000000}, 2);
    auto translucent = MakeImage({0xFF000000, 0x80000000}, 2);
    auto holey = MakeImage({0xFF000000, 0x00000000}, 2);
    const TriVertex tri[3] = {At(1, 1), At(9, 2), At(3, 9)};
    const struct {
        MemoryImage* texture;
        bool bilinear;
        bool vertexColors;
        Color color;
        int format;
        int row;
    } cases[] = {
        {opaque.get(), false, false, Color::White, 0x8888, T},
        {opaque.get(), true, false, Color::White, 0x8888, T | A | B},
        {translucent.get(), false, false, Color::White, 0x8888, T | A},
        {holey.get(), false, false, Color::White, 0x8888, T | A},
        {opaque.get(), false, false, Color(255, 255, 255, 254), 0x8888, T | C},
        {opaque.get(), false, true, Color(255, 255, 254, 255), 0x888, 32 + (T | V | C)},
        {nullptr, true, true, Color::White, 0x565, 64 + (V | B)},
        {nullptr, false, false, Color::Black, 0x555, 96 + C},
        {opaque.get(), false, false, Color::White, 0x1234, T},
    };
    SpyTable spy;
    Canvas canvas(16, 16, 4, 0);
    for (const auto& c : cases) {
        SpyTable::Calls().clear();
        RasterizeImageTriangleStrip(Rect(0, 0, 16, 16), c.color, tri, 3, c.texture, canvas.Pixels(), canvas.Pitch(),
                               c.format, c.bilinear, c.vertexColors);
        ASSERT_EQ(SpyTable::Calls().size(), 1u);
        EXPECT_EQ(SpyTable::Calls()[0].row, c.row) << "expected row " << c.row;
    }
}

TEST(TriangleRasterizer, PaintsExactlyTheClipRectangle)
{
    const Rect clip(5, 3, 10, 6);
    for (int format : {0x8888, 0x888, 0x565, 0x555}) {
        Canvas canvas(20, 12, BytesPerPixel(format), 0);
        const TriVertex huge[3] = {At(-100, -100), At(300, -90), At(-90, 300)};
        RegisterFillersOnce();
        RasterizeTriangleStrip(clip, Color::White, huge, 3, nullptr, canvas.Pixels(), canvas.Pitch(), format, false,
                               true);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(canvas.At(x, y) != 0, clip.Contains(x, y)) << "format " << format << " at " << x << ", " << y;
    }
}

TEST(TriangleRasterizer, DrawsNothingWithoutTextureOrVertexColours)
{
    RegisterFillersOnce();
    Canvas canvas(8, 8, 4, 0x11223344);
    const TriVertex tri[3] = {At(0, 0, 0xFF00FF00), At(8, 0, 0xFF00FF00), At(0, 8, 0xFF00FF00)};
    RasterizeTriangleStrip(Rect(0, 0, 8, 8), Color(1, 2, 3, 4), tri, 3, nullptr, canvas.Pixels(), canvas.Pitch(),
                           0x8888, true, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(canvas.At(x, y), 0x11223344u);
}

TEST(TriangleRasterizer, TouchingTheClipFromOutsideDrawsNothing)
{
    RegisterFillersOnce();
    Canvas canvas(8, 8, 4, 0);
    const TriVertex tri[3] = {At(2, 4), At(0, 1), At(0, 7)};
    RasterizeTriangleStrip(Rect(2, 0, 6, 8), Color::White, tri, 3, nullptr, canvas.Pixels(), canvas.Pitch(), 0x8888,
                           false, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(canvas.At(x, y), 0u);
}

TEST(TriangleRasterizer, DropsTrianglesWithoutFiniteCorners)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto image = MakeImage({0xFF000000}, 1);
    SpyTable spy;
    Canvas canvas(16, 16, 4, 0);
    for (float bad : {nan, inf, -inf}) {
        TriVertex strip[4] = {At(1, 1), At(8, 1), At(1, 8), At(8, 8)};
        strip[3].x = bad;
        SpyTable::Calls().clear();
        RasterizeTriangleStrip(Rect(0, 0, 16, 16), Color::White, strip, 4, nullptr, canvas.Pixels(), canvas.Pitch(),
                               0x8888, false, true);
        EXPECT_EQ(SpyTable::Calls().size(), 1u) << bad;

        strip[3].x = 8;
        strip[0].v = bad;
        SpyTable::Calls().clear();
        RasterizeImageTriangleStrip(Rect(0, 0, 16, 16), Color::White, strip, 4, image.get(), canvas.Pixels(),
                               canvas.Pitch(), 0x8888, false, false);
        EXPECT_EQ(SpyTable::Calls().size(), 1u) << bad;
    }
}

// Each call clips with a pool of its own: threads drawing at once get what they
// would get one after the other.
TEST(TriangleRasterizer, ThreadsDrawAtTheSameTime)
{
    RegisterFillersOnce();
    auto draw = [](int seed, Canvas& canvas) {
        for (int i = 0; i < 400; ++i) {
            const float s = static_cast<float>((seed * 7 + i) % 23);
            const TriVertex tri[3] = {At(-10 + s, -5, 0xFF000000 | (i * 2654435761u >> 8)),
                                      At(70 - s, 10 + s, 0x80FFFFFF), At(20 + s, 70, 0xC0123456)};
            RasterizeTriangleStrip(Rect(3, 2, 50, 50), Color(255, 200, 100, 255), tri, 3, nullptr, canvas.Pixels(),
                                   canvas.Pitch(), 0x8888, false, true);
        }
    };
    Canvas expected[2] = {Canvas(64, 64, 4, 0xFF000000), Canvas(64, 64, 4, 0xFF000000)};
    draw(1, expected[0]);
    draw(2, expected[1]);
    for (int round = 0; round < 4; ++round) {
        Canvas got[2] = {Canvas(64, 64, 4, 0xFF000000), Canvas(64, 64, 4, 0xFF000000)};
        std::thread first(draw, 1, std::ref(got[0]));
        std::thread second(draw, 2, std::ref(got[1]));
        first.join();
        second.join();
        for (int k = 0; k < 2; ++k)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(got[k].At(x, y), expected[k].At(x, y));
    }
}
