// The drawing-only generator: its range, its seed, and that it is apart from
// the game's generator.

#include "game/presentation/DrawRandom.h"

#include "framework/core/MersenneTwister.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kova {
namespace {

TEST(DrawRandomTest, StaysInFifteenBitsAndRepeatsFromASeed)
{
    DrawRandom a(77);
    DrawRandom b(77);
    int low = DrawRandom::Max;
    int high = 0;
    for (int i = 0; i < 20000; ++i) {
        const int value = a.Next();
        ASSERT_EQ(value, b.Next());
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_GE(low, 0);
    EXPECT_LT(low, 16);
    EXPECT_LE(high, DrawRandom::Max);
    EXPECT_GT(high, DrawRandom::Max - 16);

    a.Seed(5);
    DrawRandom c(5);
    EXPECT_EQ(a.Next(), c.Next());
}

TEST(DrawRandomTest, DrawingLeavesTheGamesGeneratorAlone)
{
    SeedRandomNumbers(1234);
    const int expected = RandomNumber();
    SeedRandomNumbers(1234);
    for (int i = 0; i < 100; ++i)
        DrawRand();
    EXPECT_EQ(RandomNumber(), expected);
}

} // namespace
} // namespace Kova
