#pragma once
// The pictures of the screens, dialogs, effects and panels, drawn by family
// at the size and cel grid of their list entry: scenes for the screen
// backgrounds, panels and nine-grid frames, buttons with their state cels,
// glows, stars, particles, rings, words and numbers in the installed font,
// icons and portraits. The board's own pictures (pegs, bricks, balls,
// buckets, ...) are drawn apart, by the board's art.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ResourceList.h"

#include <string>

namespace Kova::ResGen {

enum class Family { Placeholder, Board, Scene, Panel, Button, Glow, Star, Particle, Ring, Word, Icon, Portrait };

const char* FamilyName(Family family);
// The family that draws the image; Placeholder when none does (the board's
// pictures are not known here: the caller asks them first).
Family FamilyOf(const Entry& image);
// The image drawn by its family, at the entry's size; cels left over at the
// right and bottom stay clear.
Picture DrawFamilyArt(const Entry& image);

} // namespace Kova::ResGen
