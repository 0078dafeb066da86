#include "game/content/StyleShots.h"

#include "game/content/Edition.h"
#include "game/content/PowerType.h"

#include <array>

namespace Kova {

namespace {

struct StyleShotInfo {
    const char* name;
    int normal;
    int duel;
    bool big;
};

constexpr StyleShotInfo StyleShots[] = {
    {"Long Shot", 25000, 5000, false},
    {"Flipper Maniac", 25000, 5000, false},
    {"Extreme Slide", 50000, 5000, false},
    {"Orange Attack", 50000, 5000, true},
    {"Cool Clear", 50000, 5000, true},
    {"Multiball Madness", 25000, 5000, true},
    {"Hat Trick", 10000, 2500, true},
    {"Hot Stuff", 25000, 5000, true},
    {"Free Ball Frenzy", 100000, 10000, true},
    {"Free Ball Skills", 5000, 2500, false},
    {"", 25000, 2500, true}, // named by the power type
    {"Kick the Bucket", 25000, 5000, true},
    {"Lucky Bounce", 25000, 2500, true},
    {"Mad Skillz", 25000, 5000, true},
    {"Crazy Mad Skillz", 100000, 10000, true},
    {"Super Long Shot", 50000, 10000, true},
    {"Pyramid Pickup", 10000, 5000, false},
    {"Bucket Bonus", 0, 2500, false},
    {"", 0, 2500, false}, // counts the duel Bucket Bonus increments
    {"Mega Shot Bonus", 0, 2500, false},
    {"Eye of the Pyramid", 10000, 5000, false},
    {"Double Long Shot", 25000, 10000, true},
    {"Off the Wall", 25000, 5000, false},
    {"Shock It to Me", 25000, 5000, false},
};
static_assert(sizeof(StyleShots) / sizeof(StyleShots[0]) == StyleShotCount);

// Style shot 10 by power type.
constexpr std::array<const char*, PowerTypeCount> PowerFeatNames = {
    "",                    "Double Guide", "Flip Out", "Triple Play", "Pyramid Pileup",
    "Big Bang",            "Spooktacular", "Zen Maniac", "",        "Petal to the Metal",
    "",                    "",             "Great Balls of Fire", "Spin Again", "Power Surge",
};

constexpr int PowerFeatId = 10;

bool InCatalogue(int id)
{
    return id >= 0 && id < StyleShotCount;
}

} // namespace

int GetStyleShotPoints(int id, bool duel)
{
    if (!InCatalogue(id))
        return 0;
    return duel ? StyleShots[id].duel : StyleShots[id].normal;
}

std::string GetStyleShotName(int id, int powerType)
{
    if (id == PowerFeatId)
        return powerType >= 0 && powerType < PowerTypeCount ? PowerFeatNames[static_cast<std::size_t>(powerType)]
                                                            : "";
    return InCatalogue(id) ? StyleShots[id].name : "";
}

std::string GetStyleShotText(int id, int powerType)
{
    std::string name = GetStyleShotName(id, powerType);
    if (!name.empty())
        name += "!";
    return name;
}

bool IsStyleShotBig(int id)
{
    return InCatalogue(id) && StyleShots[id].big;
}

std::string FormatStylePoints(int points)
{
    if (points < 10000)
        return "+" + std::to_string(points);
    std::string digits = std::to_string(points);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return "+" + digits;
}

} // namespace Kova
