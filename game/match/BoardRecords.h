#pragma once
// Records the board keeps through the application: the duel record and the
// level names.

#include "game/players/ScoreStats.h"

#include <array>
#include <string>

namespace Kova {

// The running record of duel play between the same two players.
struct DuelRecord {
    std::array<int, 2> wins{};
    std::array<int, 2> fevers{};
    // The last level's winner, -1 for a tie.
    int lastWinner = -1;
    int streak = 0;
    std::array<ScoreStats, 2> stats;
    std::array<int, 2> totals{};
};

// A level's name: its file name without folder and extension.
std::string LevelFileStem(const std::string& path);

} // namespace Kova
