#pragma once
// The catalogue tables written as the game's configuration files:
// "characters/characters.cfg", a stage file ("levels/stages.cfg", a pack's
// stage file) and "levels/trophy.cfg" (a stage file of pages only).
// Throws std::invalid_argument for a value the game's parser could not read
// back as written (a quote in a text, a blank or comma in a name, ...).

#include "tools/catgen/CatalogueTables.h"

#include <string>

namespace Kova::CatGen {

std::string CharacterFileText(const CharacterFile& file);
std::string StageFileText(const StageFile& file);

} // namespace Kova::CatGen
