#pragma once
// The label colours of the skinned controls: the shared three-layer button
// font is recoloured to one of 23 schemes just before a label is drawn.

#include "framework/core/Color.h"

namespace Kova {

class FontData;

// A label scheme that leaves the font as it is.
inline constexpr int NoLabelScheme = 23;
inline constexpr int LabelSchemeCount = 23;

// The table colour of a scheme's layer (0 shadow, 1 face, 2 glow).
Color ButtonSchemeColor(int scheme, int layer);

// Recolours the first three layers of the description.
void ApplyButtonFontColors(FontData& font, int scheme, float opacity);
// Recolours FONT_BUTTON; nothing for NoLabelScheme or a font that is not an image font.
void SetButtonFontColors(int scheme, float opacity = 1.0f);

} // namespace Kova
