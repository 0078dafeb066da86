#include "game/rules/StyleShots.h"

#include "game/physics/Edition.h"

namespace Kova {

namespace {

struct StyleShotPoints {
    int normal;
    int duel;
};

constexpr StyleShotPoints StylePoints[] = {
    {25000, 5000},  {25000, 5000},  {50000, 5000},  {50000, 5000},  {50000, 5000},  {25000, 5000},
    {10000, 2500},  {25000, 5000},  {100000, 10000}, {5000, 2500},  {25000, 2500},  {25000, 5000},
    {25000, 2500},  {25000, 5000},  {100000, 10000}, {50000, 10000}, {10000, 5000}, {0, 2500},
    {0, 2500},      {0, 2500},      {10000, 5000},  {25000, 10000}, {25000, 5000},  {25000, 5000},
};
static_assert(sizeof(StylePoints) / sizeof(StylePoints[0]) == StyleShotCount);

} // namespace

int GetStyleShotPoints(int id, bool duel)
{
    if (id < 0 || id >= StyleShotCount)
        return 0;
    return duel ? StylePoints[id].duel : StylePoints[id].normal;
}

} // namespace Kova
