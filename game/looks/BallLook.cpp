#include "game/looks/BallLook.h"

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/looks/BallSparksLook.h"
#include "game/looks/ObjImageDraw.h"
#include "game/looks/PegLook.h"
#include "game/physics/Ball.h"
#include "game/physics/BallSparks.h"
#include "game/presentation/DrawHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Kova {

namespace {

constexpr float PegShadowRadius = 10.0f;
constexpr int PegShadowAlpha = 144;
constexpr int BallShadowAlpha = 0x60;
constexpr float HatDrawLift = 20.0f;

// Sub-pixel on the accelerated path, whole pixels in software.
void DrawImageAt(Graphics& g, Image* image, float x, float y)
{
    if (IsDrawing3D(g))
        g.DrawImageF(image, x, y);
    else
        g.DrawImage(image, static_cast<int>(x), static_cast<int>(y));
}

// The hat rides above the ball, tilted by its sideways speed.
void DrawHat(Graphics& g, const Ball& o)
{
    Image* hat = o.mHat ? Res::IMAGE_MAGICHAT : Res::IMAGE_HAT;
    if (hat == nullptr)
        return;
    const Vector2 anchor = o.HatAnchor();
    const float anchorX = anchor.x;
    const float anchorY = anchor.y;
    const float tilt = std::clamp(o.mVel.x / 3.0f, -1.0f, 1.0f) * std::numbers::pi_v<float> / 4.0f;
    g.DrawImageRotatedF(hat, anchorX - static_cast<float>(hat->GetWidth()) / 2,
                        anchorY - static_cast<float>(hat->GetHeight()) / 2 - HatDrawLift, tilt);
}

// The six spark rings of an electrified ball around its box's corner.
void DrawSparkRings(Graphics& g, float left, float top, int tick)
{
    Image* spark = Res::IMAGE_LIGHTNING_SPARK;
    if (spark == nullptr)
        return;
    struct Ring {
        int speed;
        int phase;
    };
    static constexpr std::array<Ring, 6> Rings{{{7, 0}, {10, 1371}, {13, 2742}, {16, 4113}, {19, 5484}, {22, 6855}}};
    constexpr int CelCycle = 24;
    constexpr int ShownCels = 4;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 200));
    for (const Ring& ring : Rings) {
        // Wide enough for any tick: the product outgrows 32 bits after a few days of play.
        const auto cel = static_cast<int>(static_cast<std::int64_t>(ring.speed) * tick / 50 % CelCycle);
        if (cel < 0 || cel >= ShownCels)
            continue;
        const float angle = static_cast<float>(static_cast<std::int64_t>(tick) + ring.phase) * -0.00125f;
        const Rect source = spark->GetCelRect(cel);
        const float cx = left + 7 + 9 * std::sin(angle);
        const float cy = top + 7 + 9 * std::cos(angle);
        g.DrawImageRotatedF(spark, cx - static_cast<float>(source.width) / 2,
                            cy - static_cast<float>(source.height) / 2, angle, source);
    }
    g.SetColorizeImages(false);
    g.SetDrawMode(DrawMode::Normal);
}

} // namespace

void BallLook::DrawShadow(Graphics& g, PhysObj& object) const
{
    Ball& o = static_cast<Ball&>(object);
    if (!o.mStatic || !o.mDrawShadow)
        return;
    const float x = o.mPos.x;
    const float y = o.mPos.y;
    const float r = o.mRadius;
    g.SetColorizeImages(true);
    g.SetColor(Color(0, 0, 0, PegShadowAlpha));
    if (r == PegShadowRadius) {
        if (Image* shadow = Res::IMAGE_PEGSHADOW) {
            const float sx = x - r - 3;
            const float sy = y - r + 3;
            const bool in3D = IsDrawing3D(g);
            if (o.mMover) {
                if (in3D)
                    g.DrawImageF(shadow, sx - 1, sy - 1);
                else if (gGameDrawQueries.drawBlendedPegShadow == nullptr ||
                         !gGameDrawQueries.drawBlendedPegShadow(g, sx - 1, sy - 1))
                    g.DrawImage(shadow, static_cast<int>(sx - 1), static_cast<int>(sy - 1));
            } else {
                const Rect inner(1, 1, shadow->GetWidth() - 2, shadow->GetHeight() - 2);
                if (in3D)
                    g.DrawImageFSrc(shadow, sx, sy, inner);
                else
                    g.DrawImageSrc(shadow, static_cast<int>(sx), static_cast<int>(sy), inner);
            }
        }
    } else {
        DrawImageInCircle(g, Res::IMAGE_BIGBALLSHADOW, x - 3, y + 3, r);
    }
    g.SetColorizeImages(false);
    if (o.mPegInfo)
        PegLook::DrawHitHalo(g, *o.mPegInfo, o, nullptr);
}

void BallLook::Draw(Graphics& g, PhysObj& object) const
{
    Ball& o = static_cast<Ball&>(object);
    if (o.mStatic) {
        if (o.mPegInfo) {
            PegLook::DrawCirclePeg(g, *o.mPegInfo, o, false);
        } else if (o.mImage != nullptr) {
            DrawObjectImage(g, o, o.mPos.x, o.mPos.y, 0.0f, false, IsDrawing3D(g));
        } else {
            DrawImageInCircle(g, Res::IMAGE_DEFINNERPEG, o.mPos.x, o.mPos.y, o.mRadius);
            g.SetColorizeImages(true);
            g.SetColor(Color::FromRgbAlpha(o.mOutlineColor, 255));
            DrawImageInCircle(g, Res::IMAGE_DEFOUTERPEG, o.mPos.x, o.mPos.y, o.mRadius);
            g.SetColorizeImages(false);
        }
        return;
    }
    if (o.mIsHat)
        return;

    const float x = o.mDrawPos.x;
    const float y = o.mDrawPos.y;
    const float left = x - o.mRadius;
    const float top = y - o.mRadius;
    const int tick = GetBoardTick();
    if (o.mRadius == StandardBallRadius) {
        if (o.mWearsHat)
            DrawHat(g, o);
        if (Image* shadow = Res::IMAGE_BALLSHADOW) {
            g.SetColorizeImages(true);
            g.SetColor(Color(0, 0, 0, BallShadowAlpha));
            DrawImageAt(g, shadow, left + 2, top + 2);
            g.SetColorizeImages(false);
        }
        if (Image* ball = Res::IMAGE_BALL)
            DrawImageAt(g, ball, left, top);
        if (o.mBounceMode != BounceModeNormal && Res::IMAGE_SUPERSWIRL != nullptr) {
            g.SetDrawMode(DrawMode::Additive);
            g.SetColorizeImages(true);
            g.SetColor(Color::FromRgbAlpha(o.mBounceMode == BounceModeSuper ? 0x4488FF : 0xFF8844, 250));
            g.DrawImageRotatedF(Res::IMAGE_SUPERSWIRL, left - 8, top - 9, static_cast<double>(tick) * 0.25);
            g.SetColorizeImages(false);
            g.SetDrawMode(DrawMode::Normal);
        }
        if (o.mElectrified)
            DrawSparkRings(g, left, top, tick);
    } else if (o.mFireball) {
        if (o.mWearsHat)
            DrawHat(g, o);
        if (Image* fireball = Res::IMAGE_FIREBALL)
            g.DrawImageRotatedF(fireball, left, top, static_cast<double>(tick) * 0.05);
    } else {
        g.SetColorizeImages(true);
        g.SetColor(Color(0, 0, 0, BallShadowAlpha));
        DrawImageInCircle(g, Res::IMAGE_BIGBALLSHADOW, x + 2, y + 2, o.mRadius);
        g.SetColorizeImages(false);
        DrawImageInCircle(g, Res::IMAGE_BIGBALL, x, y, o.mRadius);
    }
    if (o.mSparks) {
        o.mSparks->scale = o.mFireball ? 0.65f : 0.4f;
        DrawBallSparks(g, *o.mSparks, static_cast<int>(x + 1), static_cast<int>(y + 1));
    }
}

} // namespace Kova
