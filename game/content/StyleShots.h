#pragma once
// The style-shot catalogue: names, pop-up texts, sizes and points.

#include <string>

namespace Kova {

// The points of a style shot in normal or duel play; 0 for an id outside the catalogue.
int GetStyleShotPoints(int id, bool duel);
// The name without "!" (statistics, objectives); id 10 is named by the player's
// power type. Empty for an id without a name.
std::string GetStyleShotName(int id, int powerType);
// The pop-up text: the name with "!"; empty when the name is.
std::string GetStyleShotText(int id, int powerType);
// Big awards live longer, pulse, draw a star ring and may make the crowd cheer.
bool IsStyleShotBig(int id);
// The points line of an award: "+%d" below 10,000, else "+" and the number grouped by thousands.
std::string FormatStylePoints(int points);

} // namespace Kova
