#pragma once
// The levels' background pictures, one per level at the board's full
// background size: a landscape in the colours of the level's stage, quiet
// and dark enough that the pegs stand out against it.

#include "tools/catgen/Portraits.h"

#include <string>

namespace Kova::CatGen {

inline constexpr int BackgroundWidth = 646;
inline constexpr int BackgroundHeight = 543;

// `stage` names the stage (its colours), `level` the level (where its hills and lights fall).
Picture DrawLevelBackground(const std::string& stage, const std::string& level);

} // namespace Kova::CatGen
