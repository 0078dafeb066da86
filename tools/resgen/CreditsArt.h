#pragma once
// The credits' pictures: the room with its LED sign (dark dots on the sign's
// 4-pixel pitch at 228, 51), the spotlight, the pedestal with the four
// trophies and the bust that stand on it (their feet on its top at y 528),
// the confetti strips, and the small pictures the credit pages show on the
// sign, one page pixel per dot.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ResourceList.h"

namespace Kova::ResGen {

// Whether the image is one of the credits' own.
bool IsCreditsArt(const Entry& image);
// The picture at the entry's size and cel grid.
Picture DrawCreditsArt(const Entry& image);

} // namespace Kova::ResGen
