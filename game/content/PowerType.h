#pragma once
// The characters' powers and their keywords in the catalogue files.

#include <string_view>

namespace Kova {

enum PowerType : int {
    PowerNone = 0,
    PowerGuide = 1,
    PowerFlippers = 2,
    PowerMultiball = 3,
    PowerPyramid = 4,
    PowerSpaceBlast = 5,
    PowerSpookyBall = 6,
    PowerZenBall = 7,
    PowerShotExtender = 8,
    PowerFlowerPower = 9,
    PowerNudge = 10,
    PowerTimeBomb = 11,
    PowerFireball = 12,
    PowerLuckySpin = 13,
    PowerChainLightning = 14,
};

inline constexpr int PowerTypeCount = 15;

// The power whose keyword ("Guide", "LuckySpin", ...) the name is, in any
// case; PowerTypeCount when none.
int FindPowerKeyword(std::string_view name);
// The keyword of a power; empty outside 0 .. PowerTypeCount - 1.
std::string_view GetPowerKeyword(int type);

} // namespace Kova
