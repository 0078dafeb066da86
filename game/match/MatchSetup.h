#pragma once
// The level choice a match starts with: the game mode, the catalogue level,
// the challenge and its picked level. The screens choose it, the application
// hands it to the board and the board's match keeps it; a level's start reads
// from it which file to load. Where the game moves on by itself (the
// adventure's next level, the demonstration's pick) the new choice is
// written back into the match's copy.

#include "framework/core/RefCount.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/GameMode.h"

#include <string>

namespace Kova {

// A level of the stage catalogue: its stage, its index in the stage, its file.
struct CatalogueLevel {
    int stage = 0;
    int index = 0;
    // File name without folder or extension; empty when the catalogue has no level there.
    std::string name;
};

struct MatchSetup {
    int mode = GameModeNone;
    // The level of the adventure, quick play and duel; the demonstration's last pick.
    CatalogueLevel level;
    // The challenge played; null outside one. How far it went is the match's level state.
    RefPtr<TrophyInfo> challenge;
    // The level a challenge's "pick" entries play; empty for none.
    std::string pickedLevel;
};

// Where a catalogue level's file lives, the one place that spells it.
inline std::string CatalogueLevelPath(const std::string& name)
{
    return "levels/" + name + ".dat";
}

} // namespace Kova
