#pragma once
// How a level ended, which the results dialog shows; a saved game stores the number.

namespace Kova {

enum class EndLevelResult : int {
    AdventureWon = 0,
    Played = 1,
    Failed = 2,
    LifeLost = 3,
    ChallengeGoesOn = 4,
    LevelPassed = 5,
    ChallengeWon = 6,
};

// The badge or ribbon the rules show over a level that ended.
enum class LevelMark : int {
    None = -1,
    // A challenge won.
    MasterBadge = 0,
    // The level's reference score beaten, the pegs all cleared, or both.
    ScoreBeaten = 1,
    AllClear = 2,
    ScoreBeatenAllClear = 3,
};

inline constexpr bool IsEndLevelResult(int value)
{
    return value >= static_cast<int>(EndLevelResult::AdventureWon) &&
           value <= static_cast<int>(EndLevelResult::ChallengeWon);
}

} // namespace Kova
