#include "framework/graphics/PixelMath.h"
#include "framework/graphics/SaturationTable.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace Kova::PixelMath;

TEST(PixelMath, DivisionsAreExactOverTheirRange)
{
    for (std::uint32_t x = 0; x <= 65535; ++x)
        ASSERT_EQ(Div255(x), x / 255) << x;
    for (std::uint32_t d = 1; d <= 255; ++d) {
        std::uint32_t wrong = 0;
        for (std::uint32_t n = 0; n <= 65535; ++n)
            wrong += DivSmall(n, d) != n / d;
        ASSERT_EQ(wrong, 0u) << "divisor " << d;
    }
}

TEST(PixelMath, OverWeight)
{
    for (std::uint32_t a = 1; a <= 255; ++a) {
        // Opaque destination: the source alpha is the weight.
        EXPECT_EQ(ComputeOverWeight(a, 255).newAlpha, 255u);
        EXPECT_EQ(ComputeOverWeight(a, 255).weight, a);
        // Transparent destination: the source takes it over.
        EXPECT_EQ(ComputeOverWeight(a, 0).newAlpha, a);
        EXPECT_EQ(ComputeOverWeight(a, 0).weight, 255u);
        for (std::uint32_t da = 0; da <= 255; ++da) {
            const OverWeight o = ComputeOverWeight(a, da);
            ASSERT_GE(o.weight, 1u);
            ASSERT_LE(o.weight, 255u);
        }
    }
    // Nothing onto nothing: guarded, and a weight of 0 keeps the destination.
    EXPECT_EQ(ComputeOverWeight(0, 0).newAlpha, 0u);
    EXPECT_EQ(ComputeOverWeight(0, 0).weight, 0u);
}

TEST(PixelMath, SaturationTable)
{
    EXPECT_EQ(SaturationTable.size(), 512u);
    EXPECT_EQ(SaturationTable[0], 0);
    EXPECT_EQ(SaturationTable[200], 200);
    EXPECT_EQ(SaturationTable[255], 255);
    EXPECT_EQ(SaturationTable[256], 255);
    EXPECT_EQ(SaturationTable[511], 255);
}
