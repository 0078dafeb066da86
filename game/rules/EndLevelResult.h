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

inline constexpr bool IsEndLevelResult(int value)
{
    return value >= static_cast<int>(EndLevelResult::AdventureWon) &&
           value <= static_cast<int>(EndLevelResult::ChallengeWon);
}

} // namespace Kova
