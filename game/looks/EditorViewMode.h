#pragma once
// The level editor's view mode, read by the drawing of the board and its
// objects: images only, images with outlines, or outlines only.

namespace Kova {

enum EditorViewMode : int { ViewModeImages = 0, ViewModeImagesAndOutlines = 1, ViewModeOutlines = 2 };
// todo: cycled by the level editor once it exists
extern int gEditorViewMode;

} // namespace Kova
