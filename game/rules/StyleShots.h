#pragma once
// The style-shot catalogue.
// todo: the names, pop-up texts, sizes and the award itself

namespace Kova {

// The points of a style shot in normal or duel play; 0 for an id outside the catalogue.
int GetStyleShotPoints(int id, bool duel);

} // namespace Kova
