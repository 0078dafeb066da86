#include "game/looks/ObjImageDraw.h"

#include "framework/core/Rect.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/DrawHelpers.h"

#include <algorithm>

namespace Kova {

void DrawObjectImage(Graphics& g, const PhysObj& o, Image* image, float x, float y, float extraRotation,
                     bool mirrored, bool subpixel)
{
    if (image == nullptr)
        return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const float px = x + o.mImageDX - w / 2;
    const float py = y + o.mImageDY - h / 2;
    if (mirrored) {
        if (subpixel && IsDrawing3D(g)) {
            Transform flip;
            flip.Scale(-1.0f, 1.0f);
            g.DrawImageTransformF(image, flip, px + w / 2, py + h / 2);
        } else {
            g.DrawImageMirror(image, static_cast<int>(px), static_cast<int>(py), true);
        }
        return;
    }
    const float angle = o.mImageRot + extraRotation;
    if (angle != 0.0f)
        g.DrawImageRotatedAroundF(image, px, py, w / 2 - o.mImageDX, h / 2 - o.mImageDY, angle);
    else if (subpixel)
        g.DrawImageF(image, px, py);
    else
        g.DrawImage(image, static_cast<int>(px), static_cast<int>(py));
}

void DrawObjectImage(Graphics& g, const PhysObj& o, float x, float y, float extraRotation, bool mirrored, bool subpixel)
{
    DrawObjectImage(g, o, o.mImage, x, y, extraRotation, mirrored, subpixel);
}

void DrawObjectImagePartial(Graphics& g, const PhysObj& o, float x, float y, float extraRotation, bool subpixel,
                            float fraction, int mode)
{
    if (o.mImage == nullptr)
        return;
    const int w = o.mImage->GetWidth();
    const int h = o.mImage->GetHeight();
    float px = x + o.mImageDX - static_cast<float>(w) / 2;
    float py = y + o.mImageDY - static_cast<float>(h) / 2;
    float f = std::clamp(fraction, 0.0f, 1.0f);
    if ((mode & PartialShowsFraction) == 0)
        f = 1.0f - f;
    const int c = static_cast<int>(static_cast<float>(w) * f);
    const int cv = static_cast<int>(static_cast<float>(h) * f);
    Rect source(0, 0, c, h);
    switch (mode & 0xFF) {
    case PartialRightInPlace:
        source = Rect(w - c, 0, c, h);
        px += static_cast<float>(w - c);
        break;
    case PartialRightAtLeft:
        source = Rect(w - c, 0, c, h);
        break;
    case PartialLeftAtRight:
        px += static_cast<float>(w - c);
        break;
    case PartialMiddle:
        source = Rect((w - c) / 2, 0, c, h);
        px += static_cast<float>((w - c) / 2);
        break;
    case PartialBottomInPlace:
        source = Rect(0, h - cv, w, cv);
        py += static_cast<float>(h - cv);
        break;
    case PartialTopAtBottom:
        source = Rect(0, 0, w, cv);
        py += static_cast<float>(h - cv);
        break;
    case PartialWhole:
        source = Rect(0, 0, w, h);
        break;
    default:
        break;
    }
    if (source.width <= 0 || source.height <= 0)
        return;
    const float angle = o.mImageRot + extraRotation;
    if (angle != 0.0f)
        g.DrawImageRotatedAroundF(o.mImage, px, py, x - px, y - py, angle, source);
    else if (subpixel)
        g.DrawImageFSrc(o.mImage, px, py, source);
    else
        g.DrawImageSrc(o.mImage, static_cast<int>(px), static_cast<int>(py), source);
}

} // namespace Kova
