#pragma once
// The match below the board widget: the level's physics world and the rules
// that play on it. The board owns one, steps it and draws it.
// todo: the level, the replay snapshots, saved games and the level's end
// still live in Board; they move here so that a match plays without a widget.

#include "game/physics/World.h"
#include "game/rules/BoardRules.h"

#include <memory>

namespace Kova {

struct Match {
    // The level's objects, the balls in play, the launcher and the collisions.
    World world;
    std::unique_ptr<BoardRules> rules;
};

} // namespace Kova
