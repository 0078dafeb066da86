#pragma once
// A drawing context onto a recording image, with the game's 3D answer pinned
// for as long as it lives.

#include "framework/graphics/Graphics.h"
#include "game/presentation/DrawHelpers.h"
#include "tests/support/RecordingImage.h"

namespace Kova::Test {

struct RecordingScreen {
    explicit RecordingScreen(bool in3D) : forced(in3D) { image.is3D = [in3D] { return in3D; }; }
    ScopedDrawing3D forced;
    RecordingImage image;
    Graphics g{&image};
};

} // namespace Kova::Test
