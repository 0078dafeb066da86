#pragma once
// The stages' lounge decals, drawn by code: small pictures that each stage
// hangs in the lounge (a fruit tree and a basket for the orchard, a gull for
// the harbour, an emblem for each later stage). The same pixels come out on
// every run.

#include "tools/catgen/Portraits.h"

#include <string>
#include <utility>
#include <vector>

namespace Kova::CatGen {

// Every decal picture below the data folder by its path ("levels/decals/<name>.png").
std::vector<std::pair<std::string, Picture>> DecalPictures();

} // namespace Kova::CatGen
