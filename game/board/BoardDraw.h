#pragma once
// The interface's back shadow around the play field, drawn by the board over
// its objects and baked into a level's own large background.

namespace Kova {

class D3DInterface;
class Graphics;
class Image;
class Matrix3;
class MemoryImage;

// The display's 3D transform stack; null without an accelerated display.
D3DInterface* GetDisplayTransforms();
// Nothing without an accelerated display.
void PushDisplayTransform(const Matrix3& matrix);
void PopDisplayTransform();

// Pieces of the back-shadow image at (x, y): only its bottom strip with
// `bottomStripOnly`, else the five pieces that frame the field and leave the
// launcher's notch open.
void DrawBackShadow(Graphics& g, int x, int y, bool bottomStripOnly);

// Draws the back shadow's bottom strip into the image itself, for a
// background whose centre sits at (x, y) in board coordinates.
void BakeBackShadowStrip(MemoryImage& image, int x, int y);

} // namespace Kova
