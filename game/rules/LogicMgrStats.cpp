// The level's play statistics, counted into the player's statistics store
// when a level ends.

#include "game/rules/LogicMgr.h"

namespace Kova {

void LogicMgr::RecordLevelStats()
{
    // todo: count the level into the player's statistics store and save it
}

} // namespace Kova
