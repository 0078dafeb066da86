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

constexpr int F = FormatRgb565;

struct Case {
    const char* name;
    OnePixel pixel;
    std::uint32_t expected;
};

} // namespace

TEST(Rgb565Fillers, WorkedStoresAndBlends)
{
    const Case cases[] = {
        {"store of white", {.format = F, .features = T, .dest = 0x1234, .texels = {0xFFFFFFFF}}, 0xFFFF},
        {"store drops the low bits and the alpha", {.format = F, .features = T, .dest = 0x1234, .texels = {0x00808080}},
         0x8410},
        {"half-red texel over white", {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {0x80FF0000}}, 0xEBAE},
        {"coverage 240 is stored", {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {0xF0000000}}, 0x0000},
        {"coverage 239 keeps the destination at weight 2",
         {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {0xEF000000}}, 0x0861},
        {"coverage 9 keeps the destination at weight 30",
         {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {0x09000000}}, 0xEF7D},
        {"texel alpha 8 is skipped", {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {0x08000000}}, 0xFFFF},
        {"black at vertex alpha 240.0 over white",
         {.format = F, .features = V, .dest = 0xFFFF, .shade = {Channel(240), 0, 0, 0}}, 0x0020},
        {"coverage 0 scales every field by 31/32",
         {.format = F, .features = T | C, .dest = 0xFFFF, .texels = {~0u}, .color = {0, 255, 255, 255}}, 0xF7BE},
        {"a texel outside the picture stores black", {.format = F, .features = T, .dest = 0xFFFF, .texels = {~0u}, .u = Fixed(3)},
         0x0000},
        {"a texel outside the picture is skipped with alpha",
         {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {~0u}, .u = Fixed(3)}, 0xFFFF},
        {"bilinear opaque white between texels is stored",
         {.format = F, .features = T | A | B, .dest = 0x0000, .texels = {~0u, ~0u, ~0u, ~0u}, .textureWidth = 2,
          .u = Fixed(1), .v = Fixed(1)},
         0xFFDF},
        {"bilinear premultiplied blend adds the packed sample",
         {.format = F, .features = T | A | B, .dest = 0xFFFF, .texels = {0x80FFFFFF}, .u = Fixed(0.5), .v = Fixed(0.5)},
         // sample 126 at alpha 127: 15/31/15 plus the white destination at weight 16
         (15 + 15) << 11 | (31 + 31) << 5 | (15 + 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOnePixel(c.pixel), c.expected);
    }
}
