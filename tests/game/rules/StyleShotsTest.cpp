// The points columns of the style-shot catalogue.

#include "game/rules/StyleShots.h"

#include "game/physics/Edition.h"

#include <gtest/gtest.h>

namespace Kova {
namespace {

TEST(StyleShots, PointsByIdAndPlay)
{
    const struct {
        int id;
        int normal;
        int duel;
    } cases[] = {
        {0, 25000, 5000},  {2, 50000, 5000},  {6, 10000, 2500}, {8, 100000, 10000}, {9, 5000, 2500},
        {10, 25000, 2500}, {15, 50000, 10000}, {17, 0, 2500},   {18, 0, 2500},      {19, 0, 2500},
        {21, 25000, 10000}, {23, 25000, 5000}, {24, 0, 0},      {-1, 0, 0},         {1000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStyleShotPoints(c.id, false), c.normal) << c.id;
        EXPECT_EQ(GetStyleShotPoints(c.id, true), c.duel) << c.id;
    }
    int normalTotal = 0;
    for (int id = 0; id < StyleShotCount; ++id)
        normalTotal += GetStyleShotPoints(id, false);
    EXPECT_EQ(normalTotal, 710000);
}

} // namespace
} // namespace Kova
