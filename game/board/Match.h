#pragma once
// The match below the board widget: the level's physics world, the rules
// that play on it and the input of the current update. The board owns one,
// steps it, draws it and fills its input from widget events.
// todo: the level, the replay snapshots, saved games and the level's end
// still live in Board; they move here so that a match plays without a widget.

#include "game/board/MatchInput.h"
#include "game/physics/World.h"
#include "game/rules/BoardRules.h"

#include <memory>

namespace Kova {

struct Match {
    // The level's objects, the balls in play, the launcher and the collisions.
    World world;
    std::unique_ptr<BoardRules> rules;
    MatchInput input;
};

} // namespace Kova
