#pragma once
// The adventure after the harbour: a stage for each character still to meet,
// then the master stage, each with five levels, its story and one lounge
// decal. Written as a compact table and turned into stage entries here, so
// the two first stages keep their hand-set records in CatalogueTables.

#include "tools/catgen/CatalogueTables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kova::CatGen {

// The decal's outline; DecalArt draws it in the stage's colour.
enum class EmblemShape { Glow, Pair, Pyramid, Star, Crescent, Gear, Flower, Flame, Wheel, Peak };

struct StageEmblem {
    std::string name{}; // levels/decals/<name>.png
    EmblemShape shape = EmblemShape::Glow;
    std::uint32_t colour = 0; // 0xRRGGBB
};

// Stages 3 to 12 of the adventure, the last one the master stage.
const std::vector<StageEntry>& LaterStages();
// Their decals' pictures, one per stage, in stage order.
const std::vector<StageEmblem>& LaterStageEmblems();
// The master stage's last level: the busiest of the adventure.
inline constexpr const char* MasterFinalLevel = "master_peak";

} // namespace Kova::CatGen
