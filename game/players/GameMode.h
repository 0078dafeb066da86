#pragma once
// The application's game modes. The mode also picks the profile's saved game.

namespace Kova {

enum GameMode : int {
    GameModeNone = 0, // level editor or test play
    GameModeAdventure = 1,
    GameModeQuickPlay = 2,
    GameModeDuel = 3,
    GameModeChallenge = 4,
    GameModeReplayBrowsing = 5,
    GameModeDemonstration = 6,
};

} // namespace Kova
