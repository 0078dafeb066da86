#pragma once
// The levels, written through the level objects' own streams: the shared base
// level "_base" (walls, the free-ball bucket and its cover, bumper holes,
// flippers, fever buckets) and each named level's pegs, placed by a small
// deterministic generator.

#include "game/physics/LevelFile.h"
#include "tools/catgen/Portraits.h"

#include <string>
#include <utility>
#include <vector>

namespace Kova::CatGen {

// The level of the lucky spin's challenge, with green pegs of its author's under the launcher.
inline constexpr const char* LuckyDrawLevel = "lucky_draw";

PhysObjList BuildBaseLevel();
// Every level has at least 25 pegs whose colour the game deals, some of them
// above y 350.
PhysObjList BuildLevel(const std::string& name);

// The pictures the levels' objects name, below the data folder by their paths.
std::vector<std::pair<std::string, Picture>> LevelPictures();

// The level file's bytes.
std::vector<std::uint8_t> LevelBytes(const PhysObjList& objects);

} // namespace Kova::CatGen
