#pragma once
// Installs the level objects' images for as long as it lives, for tests that
// read, reshape or step objects whose images the simulation asks for.

#include "game/looks/LevelObjImages.h"

namespace Kova::Test {

class ScopedObjImages {
public:
    ScopedObjImages() { SetObjImages(&LevelObjImages()); }
    ~ScopedObjImages() { SetObjImages(nullptr); }
    ScopedObjImages(const ScopedObjImages&) = delete;
    ScopedObjImages& operator=(const ScopedObjImages&) = delete;
};

} // namespace Kova::Test
