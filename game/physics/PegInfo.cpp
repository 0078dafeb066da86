#include "game/physics/PegInfo.h"

#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/PhysObj.h"
#include "game/physics/Poly.h"
#include "game/presentation/BallSparks.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <array>
#include <climits>

namespace Kova {

PegInfo::PegInfo() = default;

PegInfo::~PegInfo() = default;

bool PegInfo::EditProperty(const std::string& name, bool)
{
    if (name == "peg_type")
        return SyncInt(mPegType);
    if (name == "peg_variable")
        return SyncBool(mVariable);
    if (name == "peg_crumble")
        return SyncBool(mCrumble);
    return false;
}

void PegInfo::SetHitState(bool hit)
{
    mHit = hit;
    mHitSteps = hit ? 1 : 0;
}

void PegInfo::StartHighlight(int kind)
{
    mHighlightSteps = 1;
    mHighlightKind = kind;
}

void PegInfo::StartAimHighlight(int n)
{
    mHighlightSteps = n * AimHighlightCycle - 1;
    mHighlightKind = PegHighlightAim;
}

int PegInfo::AddTouch()
{
    if (mTouches < MaxTouches)
        ++mTouches;
    return mTouches;
}

void PegInfo::ResetTimers()
{
    mHitSteps = 0;
    mTouches = 0;
    mHighlightSteps = 0;
    mHighlightKind = PegHighlightHit;
    mGlow = 0;
    mGlowTarget = 0;
}

void PegInfo::Step(PhysObj& owner)
{
    if (mHitSteps != 0) {
        if (mHitSteps < INT_MAX) // streams may hold any count
            ++mHitSteps;
        if (mCrumble && mTouches >= MaxTouches && mTouches < CrumbledTouches) {
            ++mTouches;
            if (mTouches == CrumbledTouches)
                owner.SetCollidableAndVisible(false);
        }
    }

    if (mHighlightSteps != 0) {
        if (mHighlightKind == PegHighlightAim) {
            if (mHighlightSteps <= 1) {
                mHighlightKind = PegHighlightHit;
                mHighlightSteps = 0;
            } else {
                --mHighlightSteps;
            }
        } else if (mHighlightSteps >= HighlightLength) {
            mHighlightSteps = 0;
        } else {
            ++mHighlightSteps;
        }
    }

    if (mGlowTarget == SparkGlow) {
        if (!mSparks) {
            mSparks = std::make_unique<BallSparks>();
            mSparks->scale = 0.5f;
        }
        mSparks->Update(true);
    } else if (mSparks) {
        if (!mSparks->sparks.empty())
            mSparks->Update(false);
        if (mSparks->sparks.empty())
            mSparks.reset();
    }

    if (mGlow < mGlowTarget)
        mGlow = std::min({mGlow + GlowStep, mGlowTarget, 1.0f});
    else if (mGlow > mGlowTarget)
        mGlow = std::max({mGlow - GlowStep, mGlowTarget, 0.0f});
}

void PegInfo::Sync(DataSync& sync)
{
    if (sync.IsReading()) {
        mHitSteps = 0;
        mHighlightKind = PegHighlightHit;
        mHighlightSteps = 0;
        mTouches = 0;
    }
    sync.SyncIntAsUInt8(mPegType);
    sync.SyncBool(mHit);
    sync.SyncBool(mVariable);
    const bool hasHitSteps = SyncPresence(sync, mHitSteps != 0);
    sync.SyncBool(mCrumble);
    const bool hasHighlightSteps = SyncPresence(sync, mHighlightSteps != 0);
    const bool hasHighlightKind = SyncPresence(sync, mHighlightKind != 0);
    sync.SyncBool(mFlower);
    const bool hasTouches = SyncPresence(sync, mTouches != 0);
    sync.ResetBitPacking();
    if (hasHitSteps)
        sync.SyncInt32(mHitSteps);
    if (hasHighlightSteps)
        sync.SyncInt32(mHighlightSteps);
    if (hasHighlightKind)
        sync.SyncIntAsUInt8(mHighlightKind);
    if (hasTouches)
        sync.SyncIntAsUInt8(mTouches);
}

// --- drawing ----------------------------------------------------------------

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

float PegInfo::AimPulse(int t)
{
    int r = t % AimHighlightCycle;
    if (r < 10)
        return 0.0f;
    r -= 10;
    if (r > 20)
        r = 40 - r;
    return static_cast<float>(r) / 20.0f;
}

void PegInfo::DrawCirclePeg(Ball& ball, Graphics& g, bool overlay)
{
    // Streams may carry any kind; the strip has rows for the four only.
    if (!HasDrawnKind())
        return;
    Image* image = IsColorBlindMode() ? Res::IMAGE_BALLPEGCB : Res::IMAGE_BALLPEG;
    const float x = ball.mPos.x;
    const float y = ball.mPos.y;
    const float px = x - ball.mRadius;
    const float py = y - ball.mRadius;
    if (image != nullptr) {
        const int row = GetImageRow();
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

    if (mHighlightKind == PegHighlightAim && mHighlightSteps != 0 && !mHit) {
        mHit = true;
        {
            const WhiteOverlay white(g, static_cast<int>(AimPulse(mHighlightSteps) * AimHintMaxAlpha));
            DrawCirclePeg(ball, g, true);
        }
        mHit = false;
    } else if (!overlay && mGlow != 0.0f) {
        const WhiteOverlay white(g, static_cast<int>(mGlow * 255));
        DrawCirclePeg(ball, g, true);
    }

    if (!overlay && mSparks)
        mSparks->Draw(g, static_cast<int>(x), static_cast<int>(y));
}

void PegInfo::DrawBrickPeg(Poly& brick, Graphics& g, bool overlay)
{
    if (!HasDrawnKind())
        return;
    auto* variants = dynamic_cast<BrickPegImages*>(&brick);
    if (gEditorViewMode != ViewModeOutlines) {
        if (variants != nullptr)
            variants->DrawVariant(g, GetImageRow());
        if (mHighlightKind == PegHighlightAim && mHighlightSteps != 0 && !mHit) {
            mHit = true;
            {
                const WhiteOverlay white(g, static_cast<int>(AimPulse(mHighlightSteps) * AimHintMaxAlpha));
                DrawBrickPeg(brick, g, true);
            }
            mHit = false;
        } else if (!overlay && mGlow != 0.0f) {
            const WhiteOverlay white(g, static_cast<int>(mGlow * 255));
            DrawBrickPeg(brick, g, true);
        }
    }
    if (gEditorViewMode == ViewModeImagesAndOutlines)
        brick.DrawShape(g, 0, 0xFFFFFF);
    if (!overlay && mSparks)
        mSparks->Draw(g, static_cast<int>(brick.mCenterX), static_cast<int>(brick.mCenterY));
}

void PegInfo::DrawHitHalo(PhysObj& owner, Graphics& g)
{
    if (!owner.mVisible || !mHit || mPegType == PegTypeBlue || !HasDrawnKind())
        return;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    if (owner.GetType() == PhysObjTypeBrick) {
        static constexpr std::array<std::uint32_t, 3> BrickHalo{0xFF8800, 0xFF00FF, 0x00FF00};
        g.SetColor(Color::FromRgbAlpha(BrickHalo[static_cast<std::size_t>(mPegType - PegTypeOrange)], 255));
        if (auto* variants = dynamic_cast<BrickPegImages*>(&owner)) {
            const int glowWidth = variants->EnsureVariant(BrickPegImages::GlowVariant);
            const int pegWidth = variants->EnsureVariant(mPegType - 1);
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
        g.SetColor(PegHalo[static_cast<std::size_t>(mPegType - PegTypeOrange)]);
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

void PegInfo::DrawGlow(PhysObj& owner, Graphics& g)
{
    Vector2 centre;
    owner.GetCenter(centre);
    Image* flower = Res::IMAGE_FLOWER;
    if (mHitSteps != 0 && mFlower && mHitSteps < FlowerSteps && flower != nullptr) {
        float scale = 1.0f;
        if (mHitSteps < 10)
            scale = 0.5f + static_cast<float>(mHitSteps) * 1.5f / 10.0f;
        else if (mHitSteps < 20)
            scale = 1.0f + static_cast<float>(20 - mHitSteps) / 10.0f;
        if (mHitSteps > FlowerSteps - FlowerFadeSteps) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, (FlowerSteps - mHitSteps) * 255 / FlowerFadeSteps));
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
    if (mHighlightSteps != 0 && mHighlightKind < PegHighlightAim)
        DrawPulse(mHighlightSteps, g, mPegType - 1, centre.x, centre.y, mHighlightKind);
}

void PegInfo::DrawPulse(int t, Graphics& g, int typeIndex, float x, float y, int kind)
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
