#pragma once
// The level objects' images as the simulation asks for them (ObjImages):
// named images through the application's image cache, a peg brick's image
// built from the peg textures.

#include "game/physics/ObjImages.h"

namespace Kova {

// The one implementation; it holds nothing of its own.
ObjImages& LevelObjImages();

} // namespace Kova
