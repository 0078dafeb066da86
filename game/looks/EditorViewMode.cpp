#include "game/looks/EditorViewMode.h"

namespace Kova {

int gEditorViewMode = ViewModeImages;

} // namespace Kova
