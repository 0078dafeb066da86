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

constexpr int X = FormatXrgb8888;

struct Case {
    const char* name;
    OnePixel pixel;
    std::uint32_t expected;
};

} // namespace

TEST(XrgbFillers, WorkedStoresAndBlends)
{
    const Case cases[] = {
        {"white over black at 128", {.format = X, .features = T | A, .dest = 0xFF000000, .texels = {0x80FFFFFF}},
         0xFF7F7F7F},
        {"half-red texel over blue", {.format = X, .features = T | A, .dest = 0xFF0000FF, .texels = {0x80FF0000}},
         0xFF7F007E},
        {"a blend writes 0xFF over a top byte of 0",
         {.format = X, .features = T | A, .dest = 0x00000000, .texels = {0x80FFFFFF}}, 0xFF7F7F7F},
        {"an untextured store writes 0xFF",
         {.format = X, .features = V, .dest = 0x12345678, .shade = {Channel(255), Channel(1), Channel(2), Channel(3)}},
         0xFF010203},
        {"colour alpha 0 blends with coverage 0",
         {.format = X, .features = T | C, .dest = 0xFF01FF80, .texels = {~0u}, .color = {0, 255, 255, 255}},
         0xFF00FE7F},
        {"coverage 0 keeps channels of 0",
         {.format = X, .features = T | C, .dest = 0xFF000000, .texels = {~0u}, .color = {0, 255, 255, 255}},
         0xFF000000},
        {"vertex alpha 240.0 blends with a = 240",
         {.format = X, .features = V, .dest = 0xFF404040, .shade = {Channel(240), Channel(128), Channel(128), Channel(128)}},
         0xFF7B7B7B},
        {"vertex alpha 240.5 is stored",
         {.format = X, .features = V, .dest = 0xFF404040, .shade = {Fixed(240.5), Channel(128), Channel(128), Channel(128)}},
         0xFF808080},
        {"vertex alpha 8.0 is skipped",
         {.format = X, .features = V, .dest = 0xFF404040, .shade = {Channel(8), Channel(128), Channel(128), Channel(128)}},
         0xFF404040},
        {"texel alpha 8 is skipped", {.format = X, .features = T | A, .dest = 0xFF405060, .texels = {0x08FFFFFF}},
         0xFF405060},
        {"texel alpha 240 is stored", {.format = X, .features = T | A, .dest = 0xFF405060, .texels = {0xF0123456}},
         0xFF123456},
        {"colour alpha 255 makes texel alpha 240 coverage 239",
         {.format = X, .features = T | A | C, .dest = 0xFF000000, .texels = {0xF0FFFFFF}, .color = {255, 255, 255, 255}},
         0xFFEDEDED},
        {"bilinear opaque white is stored",
         {.format = X, .features = T | A | B, .dest = 0xFF000000, .texels = {~0u}, .u = Fixed(0.5), .v = Fixed(0.5)},
         0xFFFDFDFD},
        {"bilinear by colour is scaled by its alpha and blended premultiplied",
         {.format = X, .features = T | C | B, .dest = 0xFF000000, .texels = {~0u}, .u = Fixed(0.5), .v = Fixed(0.5),
          .color = {128, 255, 255, 255}},
         0xFF7E7E7E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOnePixel(c.pixel), c.expected);
    }
}

TEST(XrgbFillers, ReadsOutsideTheTextureByRow)
{
    for (unsigned features = T; features < 32; ++features) {
        SCOPED_TRACE(features);
        const std::uint32_t got = DrawOnePixel({.format = X,
                                                .features = features,
                                                .dest = 0xFF808080,
                                                .texels = {~0u},
                                                .u = Fixed(7),
                                                .color = {255, 255, 255, 255},
                                                .shade = {Channel(255), Channel(255), Channel(255), Channel(255)}});
        // Rows 56-63 skip the transparent texel; the others store black.
        EXPECT_EQ(got, (features & A) ? 0xFF808080u : 0xFF000000u);
    }
}
