#pragma once
// The level editor's view mode, read by the drawing of the board and its
// objects: images only, images with outlines, or outlines only.

namespace Kova {

enum EditorViewMode : int { ViewModeImages = 0, ViewModeImagesAndOutlines = 1, ViewModeOutlines = 2 };
// Cycled by the level editor's 'o' key.
extern int gEditorViewMode;

} // namespace Kova
