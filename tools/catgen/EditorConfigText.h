#pragma once
// The level editor's configuration file ("LevelEditor/LevelEditor.cfg"): the
// value type of every property the level objects and the editor answer, the
// groups the property panels show, the choice lists and the keyboard
// reference ("help_keyboard").

#include <string>

namespace Kova::CatGen {

std::string LevelEditorConfigText();

} // namespace Kova::CatGen
