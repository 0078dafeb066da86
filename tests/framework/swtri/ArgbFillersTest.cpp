#include "SwTriTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace SwTriTest;

namespace {

constexpr unsigned T = FillTextured;
constexpr unsigned A = FillAlpha;
constexpr unsigned V = FillVertexColor;
constexpr unsigned C = FillConstantColor;
constexpr unsigned B = FillBilinear;

const std::array<std::int32_t, 4> kWhiteAt240 = {Channel(240), Channel(255), Channel(255), Channel(255)};

struct Case {
    const char* name;
    OnePixel pixel;
    std::uint32_t expected;
};

std::uint32_t Reference(std::uint32_t dest, std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t sa)
{
    const std::uint32_t da = dest >> 24;
    const std::uint32_t l = 256 - (((256 - da) * (256 - sa)) >> 8);
    auto channel = [&](std::uint32_t s, int shift) {
        const std::uint32_t d = (((dest >> shift) & 0xFF) * da) >> 8;
        return ((s * 256 + d * (256 - sa)) / l) & 0xFF;
    };
    return ((l - 1) << 24) | (channel(sr, 16) << 16) | (channel(sg, 8) << 8) | channel(sb, 0);
}

} // namespace

TEST(ArgbFillers, WorkedStoresAndBlends)
{
    const Case cases[] = {
        {"texel alpha 8 is skipped", {.features = T | A, .dest = 0xFF102030, .texels = {0x08FFFFFF}}, 0xFF102030},
        {"texel alpha 9 is composited", {.features = T | A, .dest = 0xFF000000, .texels = {0x09FFFFFF}}, 0xFF080808},
        {"texel alpha 239 is composited", {.features = T | A, .dest = 0xFF000000, .texels = {0xEFFFFFFF}}, 0xFFEEEEEE},
        {"texel alpha 240 is stored opaque", {.features = T | A, .dest = 0x00000000, .texels = {0xF0123456}}, 0xFF123456},
        {"white at 128 over opaque black", {.features = T | A, .dest = 0xFF000000, .texels = {0x80FFFFFF}}, 0xFF7F7F7F},
        {"white at 128 over alpha 0", {.features = T | A, .dest = 0x00000000, .texels = {0x80FFFFFF}}, 0x7FFEFEFE},
        {"vertex alpha 240.0 is composited with sa 240",
         {.features = V, .dest = 0xFF000000, .shade = kWhiteAt240}, 0xFFEFEFEF},
        {"vertex alpha just above 240.0 is stored",
         {.features = V, .dest = 0xFF000000, .shade = {Channel(240) + 1, Channel(255), Channel(255), Channel(255)}},
         0xFFFFFFFF},
        {"vertex alpha 8.0 is skipped",
         {.features = V, .dest = 0xFF405060, .shade = {Channel(8), Channel(255), Channel(255), Channel(255)}},
         0xFF405060},
        {"bilinear opaque white at a texel centre",
         {.features = T | A | B, .texels = {~0u, ~0u, ~0u, ~0u}, .textureWidth = 2, .u = Fixed(0.5), .v = Fixed(0.5)},
         0xFFFDFDFD},
        {"bilinear opaque white between four texels",
         {.features = T | A | B, .texels = {~0u, ~0u, ~0u, ~0u}, .textureWidth = 2, .u = Fixed(1), .v = Fixed(1)},
         0xFFFBFBFB},
        {"bilinear half-transparent white is composited premultiplied",
         {.features = T | A | B, .dest = 0xFF000000, .texels = {0x80FFFFFF}, .u = Fixed(0.5), .v = Fixed(0.5)},
         0xFF7E7E7E},
        {"a texel outside the picture is opaque black without the alpha rows",
         {.features = T | C, .dest = 0xFF808080, .texels = {~0u}, .u = Fixed(5), .color = {255, 200, 100, 50}},
         0xFF000000},
        {"vertex 255 with colour 128 modulates by 127/256",
         {.features = T | V | C,
          .texels = {~0u},
          .color = {255, 128, 128, 128},
          .shade = {Channel(255), Channel(255), Channel(255), Channel(255)}},
         0xFF7E7E7E},
        {"coverage 0 over alpha 0 leaves the pixel",
         {.features = T | C, .dest = 0x00123456, .texels = {~0u}, .color = {0, 255, 255, 255}}, 0x00123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOnePixel(c.pixel), c.expected);
    }
}

TEST(ArgbFillers, CompositesOverEveryDestinationAlpha)
{
    const std::uint32_t colors[] = {0x000000, 0xFFFFFF, 0x80FF01, 0x123456};
    for (std::uint32_t sa = 9; sa < 240; ++sa) {
        for (std::uint32_t da = 0; da < 256; da += 5) {
            for (std::uint32_t color : colors) {
                const std::uint32_t dest = (da << 24) | (~color & 0xFFFFFF);
                const std::uint32_t sr = (((color >> 16) & 0xFF) * sa) >> 8;
                const std::uint32_t sg = (((color >> 8) & 0xFF) * sa) >> 8;
                const std::uint32_t sb = ((color & 0xFF) * sa) >> 8;
                const std::uint32_t got = DrawOnePixel({.features = T | A, .dest = dest, .texels = {(sa << 24) | color}});
                ASSERT_EQ(got, Reference(dest, sr, sg, sb, sa)) << "sa " << sa << " da " << da;
            }
        }
    }
}

TEST(ArgbFillers, UntexturedPremultipliesFromTheFixedPointChannels)
{
    // 100.5 red, 50.25 green, 200.75 blue at alpha 128.5 over a half-transparent pixel.
    const std::array<std::int32_t, 4> shade = {Fixed(128.5), Fixed(100.5), Fixed(50.25), Fixed(200.75)};
    const std::uint32_t dest = 0x80204060;
    const std::uint32_t sa = 128;
    const std::uint32_t r = static_cast<std::uint32_t>(shade[1]);
    const std::uint32_t g = static_cast<std::uint32_t>(shade[2]);
    const std::uint32_t b = static_cast<std::uint32_t>(shade[3]);
    EXPECT_EQ(DrawOnePixel({.features = V, .dest = dest, .shade = shade}),
              Reference(dest, (r * sa) >> 24, ((g >> 8) * sa) >> 16, ((b >> 16) * sa) >> 8, sa));
}

TEST(ArgbFillers, FoldsTheColourOnlyWithoutTexture)
{
    // Untextured: corners become (channel x colour) >> 8 before interpolation.
    // 200 x 100 >> 8 = 78.125 -> red 78; alpha 255 x 255 >> 8 = 254.00 -> stored.
    const std::array<std::int32_t, 4> shade = {Channel(255), Channel(200), Channel(100), Channel(50)};
    EXPECT_EQ(DrawOnePixel({.features = V | C, .color = {255, 100, 200, 255}, .shade = shade}), 0xFF4E4E31u);
}
