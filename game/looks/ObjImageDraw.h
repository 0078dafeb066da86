#pragma once
// Drawing a level object's image where the object says: moved by its image
// offsets, turned by its image rotation.

namespace Kova {

class Graphics;
class Image;
class PhysObj;

// The image centred on (x, y) moved by the object's image offsets and turned
// by mImageRot + extraRotation about (x, y). Mirrored images are not turned;
// `subpixel` keeps float positions. Nothing without an image.
void DrawObjectImage(Graphics& g, const PhysObj& object, Image* image, float x, float y, float extraRotation,
                     bool mirrored, bool subpixel);
// The same with the object's own image.
void DrawObjectImage(Graphics& g, const PhysObj& object, float x, float y, float extraRotation, bool mirrored,
                     bool subpixel);
// A part of the object's image sized by `fraction` (see PartialImageMode).
void DrawObjectImagePartial(Graphics& g, const PhysObj& object, float x, float y, float extraRotation, bool subpixel,
                            float fraction, int mode);

} // namespace Kova
