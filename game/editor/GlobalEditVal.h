#pragma once
// The level editor's own settings as named values, which the property panels
// edit like any object's: the grid, the zoom, the brick defaults, the masks
// and the peg counts of the board. The values live in the editor.

#include "game/physics/EditValObj.h"

namespace Kova {

class LevelEditor;

class GlobalEditVal : public EditValObj {
public:
    explicit GlobalEditVal(LevelEditor& editor) : mEditor(editor) {}

    bool EditProperty(const std::string& name, bool setting) override;

private:
    // The board's objects that have all the bits; the floating ones are not counted.
    int CountObjects(std::uint32_t bits) const;

    LevelEditor& mEditor;
};

} // namespace Kova
