#pragma once
// Values that differ between the two games' editions.
// todo: the first game's values (stream version 66, 20 style shots) and its branches

namespace Kova {

// The stream version written into levels, saved games and replays; readers
// refuse anything newer.
inline constexpr int StreamVersion = 82;

// Style shot ids 0 .. StyleShotCount - 1.
inline constexpr int StyleShotCount = 24;

} // namespace Kova
