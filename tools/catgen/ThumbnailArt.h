#pragma once
// The level thumbnails the level and challenge screens show, drawn by code
// from each level's pegs: a night-blue field with every peg a blue dot, as
// the board draws its own thumbnails (which give no colours away).

#include "tools/catgen/Portraits.h"

#include <string>
#include <utility>
#include <vector>

namespace Kova::CatGen {

inline constexpr int ThumbnailWidth = 200;
inline constexpr int ThumbnailHeight = 177;

Picture DrawLevelThumbnail(const std::string& level);

// "levels/cached_thumbnails/<level>.png" for every level of the adventure and the pack.
std::vector<std::pair<std::string, Picture>> ThumbnailPictures();

} // namespace Kova::CatGen
