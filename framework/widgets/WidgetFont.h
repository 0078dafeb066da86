#pragma once

#include "framework/graphics/Font.h"

#include <memory>

namespace Kova {

// The system font a control makes for itself when its owner gave it none:
// "Arial Unicode MS" at the point size, on the process-wide application.
std::unique_ptr<Font> MakeDefaultWidgetFont(int pointSize, int charSet);

} // namespace Kova
