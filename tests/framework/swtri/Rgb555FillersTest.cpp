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

constexpr int F = FormatRgb555;

struct Case {
    const char* name;
    OnePixel pixel;
    std::uint32_t expected;
};

} // namespace

TEST(Rgb555Fillers, WorkedStoresAndBlends)
{
    const Case cases[] = {
        {"store of white", {.format = F, .features = T, .dest = 0x1234, .texels = {0xFFFFFFFF}}, 0x7FFF},
        {"store drops the low bits and the alpha", {.format = F, .features = T, .dest = 0x1234, .texels = {0x00808080}},
         0x4210},
        {"a store clears bit 15", {.format = F, .features = T, .dest = 0xFFFF, .texels = {0xFF000000}}, 0x0000},
        {"half-red texel over white", {.format = F, .features = T | A, .dest = 0x7FFF, .texels = {0x80FF0000}}, 0x75CE},
        {"bit 15 of the destination is not read", {.format = F, .features = T | A, .dest = 0xFFFF, .texels = {0x80FF0000}},
         0x75CE},
        {"black at 240 is stored", {.format = F, .features = T | A, .dest = 0x7FFF, .texels = {0xF0000000}}, 0x0000},
        {"black at 239 keeps weight 2", {.format = F, .features = T | A, .dest = 0x7FFF, .texels = {0xEF000000}}, 0x0421},
        {"black at 9 keeps weight 30", {.format = F, .features = T | A, .dest = 0x7FFF, .texels = {0x09000000}}, 0x77BD},
        {"black at 8 is skipped", {.format = F, .features = T | A, .dest = 0x7FFF, .texels = {0x08000000}}, 0x7FFF},
        {"white at vertex alpha 240.0 over black",
         {.format = F, .features = V, .dest = 0x0000, .shade = {Channel(240), Channel(255), Channel(255), Channel(255)}},
         0x77BD},
        {"white just above vertex alpha 240.0 is stored",
         {.format = F, .features = V, .dest = 0x0000, .shade = {Channel(240) + 1, Channel(255), Channel(255), Channel(255)}},
         0x7FFF},
        {"black at vertex alpha 240.0 over white", {.format = F, .features = V, .dest = 0x7FFF, .shade = {Channel(240), 0, 0, 0}},
         0x0000},
        {"vertex alpha 8.0 is skipped", {.format = F, .features = V, .dest = 0x7FFF, .shade = {Channel(8), 0, 0, 0}}, 0x7FFF},
        {"coverage 0 scales every field by 31/32",
         {.format = F, .features = T | C, .dest = 0x7FFF, .texels = {~0u}, .color = {0, 255, 255, 255}}, 0x7BDE},
        {"a texel outside the picture stores black", {.format = F, .features = T, .dest = 0xFFFF, .texels = {~0u}, .v = Fixed(2)},
         0x0000},
        {"a texel outside the picture is skipped with alpha",
         {.format = F, .features = T | A, .dest = 0x7FFF, .texels = {~0u}, .v = Fixed(2)}, 0x7FFF},
        {"bilinear opaque white is stored white",
         {.format = F, .features = T | A | B, .dest = 0x0000, .texels = {~0u, ~0u, ~0u, ~0u}, .textureWidth = 2,
          .u = Fixed(1), .v = Fixed(1)},
         0x7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOnePixel(c.pixel), c.expected);
    }
}
