// The game-wide helpers: the signed random number and the character order
// tables.

#include "game/content/GameHelpers.h"

#include "framework/core/MersenneTwister.h"

#include <gtest/gtest.h>

#include <climits>

namespace Kova {
namespace {

TEST(GameHelpers, RandomSignedSpansMinusOneToJustBelowOne)
{
    const struct {
        int value;
        float result;
    } cases[] = {{0, -1.0f}, {500, 0.0f}, {999, 0.998f}, {1000, -1.0f}, {1250, -0.5f}, {INT_MAX, 0.294f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RandomSignedFrom(c.value), c.result) << c.value;
    SeedRandomNumbers(77);
    for (int i = 0; i < 2000; ++i) {
        const float value = RandomSigned();
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 1.0f);
    }
    EXPECT_EQ(GetMaxAimAngle(), 83.0f);
}

TEST(GameHelpers, CharacterOrderAndSlotAreInverse)
{
    EXPECT_EQ(GetCharacterOrder(2), 5);
    EXPECT_EQ(GetCharacterSlot(5), 2);
    EXPECT_EQ(GetCharacterOrder(7), 8);
    for (const int outside : {-1, 12, INT_MIN}) {
        EXPECT_EQ(GetCharacterOrder(outside), 0);
        EXPECT_EQ(GetCharacterSlot(outside), 0);
    }
    for (int slot = 0; slot < CharacterSlotCount; ++slot)
        EXPECT_EQ(GetCharacterSlot(GetCharacterOrder(slot)), slot);
}

} // namespace
} // namespace Kova
