// The points columns of the style-shot catalogue.

#include "game/content/StyleShots.h"

#include "game/content/Edition.h"
#include "game/content/PowerType.h"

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

TEST(StyleShots, NamesTextsAndSizes)
{
    const struct {
        int id;
        const char* name;
        bool big;
    } cases[] = {
        {0, "Long Shot", false},         {3, "Orange Attack", true},    {8, "Free Ball Frenzy", true},
        {9, "Free Ball Skills", false},  {13, "Mad Skillz", true},      {15, "Super Long Shot", true},
        {17, "Bucket Bonus", false},     {18, "", false},               {19, "Mega Shot Bonus", false},
        {21, "Double Long Shot", true},  {22, "Off the Wall", false},   {23, "Shock It to Me", false},
        {24, "", false},                 {-1, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStyleShotName(c.id, PowerGuide), c.name) << c.id;
        EXPECT_EQ(GetStyleShotText(c.id, PowerGuide), c.name[0] != 0 ? std::string(c.name) + "!" : "") << c.id;
        EXPECT_EQ(IsStyleShotBig(c.id), c.big) << c.id;
    }
}

TEST(StyleShots, PowerFeatNamesByPowerType)
{
    const struct {
        int power;
        const char* name;
    } cases[] = {
        {PowerGuide, "Double Guide"},        {PowerFlippers, "Flip Out"},           {PowerMultiball, "Triple Play"},
        {PowerPyramid, "Pyramid Pileup"},    {PowerSpaceBlast, "Big Bang"},         {PowerSpookyBall, "Spooktacular"},
        {PowerZenBall, "Zen Maniac"},        {PowerFlowerPower, "Petal to the Metal"},
        {PowerFireball, "Great Balls of Fire"}, {PowerLuckySpin, "Spin Again"}, {PowerChainLightning, "Power Surge"},
        {PowerNone, ""},                     {PowerShotExtender, ""},               {PowerNudge, ""},
        {PowerTimeBomb, ""},                 {PowerTypeCount, ""},                  {-3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStyleShotName(10, c.power), c.name) << c.power;
        EXPECT_EQ(GetStyleShotText(10, c.power).empty(), c.name[0] == 0) << c.power;
    }
    EXPECT_TRUE(IsStyleShotBig(10));
}

TEST(StyleShots, PointsLineGroupsFromTenThousand)
{
    const struct {
        int points;
        const char* line;
    } cases[] = {{0, "+0"}, {2500, "+2500"}, {9999, "+9999"}, {10000, "+10,000"}, {25000, "+25,000"},
                 {100000, "+100,000"}, {1234567, "+1,234,567"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatStylePoints(c.points), c.line);
}

} // namespace
} // namespace Kova
