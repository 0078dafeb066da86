#include "game/presentation/DrawHelpers.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"

#include <cmath>
#include <numbers>

namespace Kova {
namespace {

std::optional<bool> forcedDrawing3D;

// 32 segments through 33 points, starting at the bottom point.
void DrawRing(Graphics& g, int x, int y, float rx, float ry)
{
    constexpr int Segments = 32;
    int lastX = 0;
    int lastY = 0;
    for (int k = 0; k <= Segments; ++k) {
        const float theta = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / Segments;
        const int px = x + static_cast<int>(std::sin(theta) * rx);
        const int py = y + static_cast<int>(std::cos(theta) * ry);
        if (k > 0)
            g.DrawLine(px, py, lastX, lastY);
        lastX = px;
        lastY = py;
    }
}

} // namespace

bool IsDrawing3D()
{
    if (forcedDrawing3D)
        return *forcedDrawing3D;
    return AppInstance != nullptr && AppInstance->Is3DAccelerated();
}

bool IsDrawing3D(const Graphics& g)
{
    if (forcedDrawing3D)
        return *forcedDrawing3D;
    return g.is3D || IsDrawing3D();
}

GameDrawQueries gGameDrawQueries;

bool IsColorBlindMode()
{
    return gGameDrawQueries.colorBlindMode != nullptr && gGameDrawQueries.colorBlindMode();
}

int GetAppUpdateCount()
{
    return AppInstance != nullptr ? AppInstance->timing.updateCount : 0;
}

int GetBoardTick()
{
    return gGameDrawQueries.boardTick != nullptr ? gGameDrawQueries.boardTick() : 0;
}

bool BoardInFeverFinale()
{
    return gGameDrawQueries.inFeverFinale != nullptr && gGameDrawQueries.inFeverFinale();
}

bool BoardIsDuel()
{
    return gGameDrawQueries.isDuel != nullptr && gGameDrawQueries.isDuel();
}

void ForceDrawing3D(std::optional<bool> forced)
{
    forcedDrawing3D = forced;
}

ScopedDrawing3D::ScopedDrawing3D(bool on) : previous(forcedDrawing3D)
{
    forcedDrawing3D = on;
}

ScopedDrawing3D::~ScopedDrawing3D()
{
    forcedDrawing3D = previous;
}

int Hue(int hue)
{
    return static_cast<int>(KovaAppBase::HSLToRGB(hue, 255, 128));
}

void DrawTargetRings(Graphics& g, int x, int y)
{
    for (int radius = 8; radius <= 12; ++radius)
        DrawRing(g, x, y, static_cast<float>(radius), static_cast<float>(radius));
}

void DrawEllipseRings(Graphics& g, int x, int y, float rx, float ry)
{
    for (int step = -2; step <= 2; ++step)
        DrawRing(g, x, y, rx + static_cast<float>(step), ry + static_cast<float>(step));
}

void DrawImageInCircle(Graphics& g, Image* image, float x, float y, float r)
{
    if (image == nullptr)
        return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    if (w == 2.0f * r && h == 2.0f * r) {
        const float left = x - w / 2.0f;
        const float top = y - h / 2.0f;
        if (IsDrawing3D(g))
            g.DrawImageF(image, left, top);
        else
            g.DrawImage(image, static_cast<int>(left), static_cast<int>(top));
        return;
    }
    const int size = static_cast<int>(2.0f * r);
    g.DrawImageStretched(image, static_cast<int>(x - r), static_cast<int>(y - r), size, size);
}

void DrawCircleImage(Graphics& g, float x, float y, float rx, float ry)
{
    Image* image = Res::IMAGE_CIRCLE;
    if (image == nullptr)
        return;
    const bool wasColorizing = g.GetColorizeImages();
    g.SetColorizeImages(true);
    g.SetFastStretch(true);
    g.DrawImageStretched(image, static_cast<int>(x - rx), static_cast<int>(y - ry), static_cast<int>(2.0f * rx),
                         static_cast<int>(2.0f * ry));
    g.SetColorizeImages(wasColorizing);
}

void DrawImageScaledTinted(Graphics& g, Image* image, float x, float y, float scaleX, float scaleY)
{
    if (image == nullptr)
        return;
    Transform transform;
    transform.Scale(scaleX, scaleY);
    transform.MakeFullMatrix();
    g.DrawImageTransformF(image, transform, x, y);
}

void DrawScreenFrame(Graphics& g)
{
    Image* left = Res::IMAGE_SCREENFRAMELEFT;
    Image* top = Res::IMAGE_SCREENFRAMETOP;
    Image* bottom = Res::IMAGE_SCREENFRAMEBOTTOM;
    Image* right = Res::IMAGE_SCREENFRAMERIGHT;
    if (left == nullptr || top == nullptr || bottom == nullptr || right == nullptr)
        return;
    g.DrawImage(left, 0, 0);
    g.DrawImage(top, left->GetWidth(), 0);
    g.DrawImage(bottom, left->GetWidth(), left->GetHeight() - bottom->GetHeight());
    g.DrawImage(right, left->GetWidth() + top->GetWidth(), 0);
}

} // namespace Kova
