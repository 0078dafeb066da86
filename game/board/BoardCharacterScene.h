#pragma once
// The character's view of a board: what its pose and drawing read.

#include "game/rules/CharacterMgr.h"

namespace Kova {

class Board;

CharacterScene SceneOf(Board& board);

} // namespace Kova
