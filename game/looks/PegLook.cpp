#include "game/looks/PegLook.h"

#include "framework/core/Color.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/looks/BallSparksLook.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/PolyLook.h"
#include "game/physics/Ball.h"
#include "game/physics/BallSparks.h"
#include "game/physics/PegInfo.h"
#include "game/physics/PhysObj.h"
#include "game/physics/Poly.h"
#include "game/presentation/DrawHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kova {

namespace {

constexpr int AimHintMaxAlpha = 200;
constexpr int FlowerSteps = 100;
constexpr int FlowerFadeSteps = 20;

// Additive, tinted white at `alpha`, until destroyed.
class WhiteOverlay {
public:
    WhiteOverlay(Graphics& g, int alpha) : g(g)
    {
        g.SetDrawMode(DrawMode::Additive);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, alpha));
    }
    ~WhiteOverlay()
    {
        g.SetColorizeImages(false);
        g.SetDrawMode(DrawMode::Normal);
    }
    WhiteOverlay(const WhiteOverlay&) = delete;
    WhiteOverlay& operator=(const WhiteOverlay&) = delete;

private:
    Graphics& g;
};

} // namespace

void PegLook::DrawCirclePeg(Graphics& g, PegInfo& info, Ball& ball, bool overlay)
{
    // Streams may carry any kind; the strip has rows for the four only.
    if (!info.HasDrawnKind())
        return;
    Image* image = IsColorBlindMode() ? Res::IMAGE_BALLPEGCB : Res::IMAGE_BALLPEG;
    const float x = ball.mPos.x;
    const float y = ball.mPos.y;
    const float px = x - ball.mRadius;
    const float py = y - ball.mRadius;
    if (image != nullptr) {
        const int row = info.GetImageRow();
        const Rect cel = image->GetCelRect(row);
        if (ball.mMover) {
            // A moving peg keeps its sub-pixel place; in software through the pre-blended row.
            if (IsDrawing3D(g) || gGameDrawQueries.drawBlendedPeg == nullptr ||
                !gGameDrawQueries.drawBlendedPeg(g, row, px - 1, py - 1))
                g.DrawImageFSrc(image, px - 1, py - 1, cel);
        } else {
            const Rect inner(cel.x + 1, cel.y + 1, cel.width - 2, cel.height - 2);
            g.DrawImageSrc(image, static_cast<int>(px), static_cast<int>(py), inner);
        }
    }

    if (info.mHighlightKind == PegHighlightAim && info.mHighlightSteps != 0 && !info.mHit) {
        info.mHit = true;
        {
            const WhiteOverlay white(g, static_cast<int>(PegInfo::AimPulse(info.mHighlightSteps) * AimHintMaxAlpha));
            DrawCirclePeg(g, info, ball, true);
        }
        info.mHit = false;
    } else if (!overlay && info.mGlow != 0.0f) {
        const WhiteOverlay white(g, static_cast<int>(info.mGlow * 255));
        DrawCirclePeg(g, info, ball, true);
    }

    if (!overlay && info.mSparks)
        DrawBallSparks(g, *info.mSparks, static_cast<int>(x), static_cast<int>(y));
}

void PegLook::DrawBrickPeg(Graphics& g, PegInfo& info, Poly& brick, BrickPegImages* variants, bool overlay)
{
    if (!info.HasDrawnKind())
        return;
    if (gEditorViewMode != ViewModeOutlines) {
        if (variants != nullptr)
            variants->DrawVariant(g, info.GetImageRow());
        if (info.mHighlightKind == PegHighlightAim && info.mHighlightSteps != 0 && !info.mHit) {
            info.mHit = true;
            {
                const WhiteOverlay white(g, static_cast<int>(PegInfo::AimPulse(info.mHighlightSteps) * AimHintMaxAlpha));
                DrawBrickPeg(g, info, brick, variants, true);
            }
            info.mHit = false;
        } else if (!overlay && info.mGlow != 0.0f) {
            const WhiteOverlay white(g, static_cast<int>(info.mGlow * 255));
            DrawBrickPeg(g, info, brick, variants, true);
        }
    }
    if (gEditorViewMode == ViewModeImagesAndOutlines)
        PolyLook::DrawShape(g, brick, 0, 0xFFFFFF);
    if (!overlay && info.mSparks)
        DrawBallSparks(g, *info.mSparks, static_cast<int>(brick.mCenterX), static_cast<int>(brick.mCenterY));
}

void PegLook::DrawHitHalo(Graphics& g, PegInfo& info, PhysObj& owner, BrickPegImages* variants)
{
    if (!owner.mVisible || !info.mHit || info.mPegType == PegTypeBlue || !info.HasDrawnKind())
        return;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    if (owner.GetType() == PhysObjTypeBrick) {
        static constexpr std::array<std::uint32_t, 3> BrickHalo{0xFF8800, 0xFF00FF, 0x00FF00};
        g.SetColor(Color::FromRgbAlpha(BrickHalo[static_cast<std::size_t>(info.mPegType - PegTypeOrange)], 255));
        if (variants != nullptr) {
            const int glowWidth = variants->EnsureVariant(BrickPegImages::GlowVariant);
            const int pegWidth = variants->EnsureVariant(info.mPegType - 1);
            // The glow image is larger than the peg's: its offsets grow with it.
            if (glowWidth > 0 && pegWidth > 3) {
                const float k = static_cast<float>(glowWidth - 3) / static_cast<float>(pegWidth - 3);
                const float savedDX = owner.mImageDX;
                const float savedDY = owner.mImageDY;
                owner.mImageDX *= k;
                owner.mImageDY *= k;
                variants->DrawVariant(g, BrickPegImages::GlowVariant);
                owner.mImageDX = savedDX;
                owner.mImageDY = savedDY;
            }
        }
    } else if (Image* glow = Res::IMAGE_PEGGLOW) {
        static constexpr std::array<Color, 3> PegHalo{Color(0xFF, 0x88, 0x00, 127), Color(0xFF, 0x55, 0xFF, 159),
                                                      Color(0x00, 0xFF, 0x00, 159)};
        g.SetColor(PegHalo[static_cast<std::size_t>(info.mPegType - PegTypeOrange)]);
        Vector2 centre;
        owner.GetCenter(centre);
        const float left = centre.x - static_cast<float>(glow->GetWidth()) / 2;
        const float top = centre.y - static_cast<float>(glow->GetHeight()) / 2;
        if (IsDrawing3D(g) || owner.mSubpixelDraw)
            g.DrawImageF(glow, left, top);
        else
            g.DrawImage(glow, static_cast<int>(left), static_cast<int>(top));
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
}

void PegLook::DrawGlow(Graphics& g, PegInfo& info, PhysObj& owner)
{
    Vector2 centre;
    owner.GetCenter(centre);
    Image* flower = Res::IMAGE_FLOWER;
    if (info.mHitSteps != 0 && info.mFlower && info.mHitSteps < FlowerSteps && flower != nullptr) {
        float scale = 1.0f;
        if (info.mHitSteps < 10)
            scale = 0.5f + static_cast<float>(info.mHitSteps) * 1.5f / 10.0f;
        else if (info.mHitSteps < 20)
            scale = 1.0f + static_cast<float>(20 - info.mHitSteps) / 10.0f;
        if (info.mHitSteps > FlowerSteps - FlowerFadeSteps) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, (FlowerSteps - info.mHitSteps) * 255 / FlowerFadeSteps));
        }
        if (scale != 1.0f) {
            Transform transform;
            transform.Scale(scale, scale);
            g.DrawImageTransformF(flower, transform, centre.x, centre.y);
        } else {
            g.DrawImageF(flower, centre.x - static_cast<float>(flower->GetWidth()) / 2,
                         centre.y - static_cast<float>(flower->GetHeight()) / 2);
        }
        g.SetColorizeImages(false);
    }
    if (info.mHighlightSteps != 0 && info.mHighlightKind < PegHighlightAim)
        DrawPulse(g, info.mHighlightSteps, info.mPegType - 1, centre.x, centre.y, info.mHighlightKind);
}

void PegLook::DrawPulse(Graphics& g, int t, int typeIndex, float x, float y, int kind)
{
    Image* image = nullptr;
    switch (typeIndex) {
    case 0:
        image = Res::IMAGE_PULSE_NORMAL;
        break;
    case 1:
        image = Res::IMAGE_PULSE_GOAL;
        break;
    case 2:
        image = kind > 0 ? Res::IMAGE_PULSE2_SCORE : Res::IMAGE_PULSE_SCORE;
        break;
    case 3:
        image = kind > 0 ? Res::IMAGE_PULSE2_POWERUP : Res::IMAGE_PULSE_POWERUP;
        break;
    default:
        return;
    }
    if (image == nullptr)
        return;
    int cel = 0;
    if (image->animInfo && image->animInfo->type != AnimType::AnimNone) {
        if (t >= image->animInfo->totalTime)
            return;
        cel = image->animInfo->GetCel(t);
    } else {
        cel = t / 2;
        if (cel >= image->celRows)
            return;
    }
    if (kind == PegHighlightDealt)
        cel = image->celRows - cel - 1;
    if (cel < 0)
        return;
    const Rect source = image->GetCelRect(cel);
    const WhiteOverlay white(g, 255);
    g.DrawImageSrc(image, static_cast<int>(x - static_cast<float>(image->GetWidth() / 2)),
                   static_cast<int>(y - static_cast<float>(image->GetCelHeight() / 2)), source);
}

} // namespace Kova
