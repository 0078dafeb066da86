#include "game/content/PowerType.h"

#include "framework/core/TextUtils.h"

#include <array>

namespace Kova {

namespace {

constexpr std::array<std::string_view, PowerTypeCount> PowerKeywords = {
    "None",         "Guide",       "Flippers", "Multiball", "Pyramid",  "SpaceBlast", "SpookyBall",    "ZenBall",
    "ShotExtender", "FlowerPower", "Nudge",    "TimeBomb",  "Fireball", "LuckySpin",  "ChainLightning",
};

} // namespace

int FindPowerKeyword(std::string_view name)
{
    for (int i = 0; i < PowerTypeCount; ++i) {
        const std::string_view keyword = PowerKeywords[static_cast<std::size_t>(i)];
        if (keyword.size() == name.size() && StartsWithNoCase(keyword, name))
            return i;
    }
    return PowerTypeCount;
}

std::string_view GetPowerKeyword(int type)
{
    return type >= 0 && type < PowerTypeCount ? PowerKeywords[static_cast<std::size_t>(type)] : std::string_view();
}

} // namespace Kova
