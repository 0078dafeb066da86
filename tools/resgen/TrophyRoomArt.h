#pragma once
// The trophy room's own pictures, drawn to the room's layout: the room with
// its eleven portrait windows, the shelves and the table the adventure
// trophy rises out of; the spotlight's dark surround; the frame the Continue
// button rests in.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ResourceList.h"

namespace Kova::ResGen {

void DrawTrophyRoomScreen(Picture& p, const Entry& e);
// The table's front, as the room shows it below the table line.
void DrawTrophyTableFront(Picture& p, const Entry& e);
void DrawTrophySpotlight(Picture& p, const Entry& e);
void DrawTrophyExitButton(Picture& p, const Entry& e);

} // namespace Kova::ResGen
