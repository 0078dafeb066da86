#include "game/looks/EmitterLook.h"

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Matrix3.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/looks/EditorViewMode.h"
#include "game/physics/Emitter.h"
#include "game/presentation/DrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace Kova {

namespace {

constexpr float SpiralAgeLead = 0.8f;
// A particle without a sprite is a small square.
constexpr int BareParticleSize = 3;
constexpr int OutlineMargin = 3;
// The editor frame of a rectangle: nested outlines, then the counts beside it.
constexpr int FrameLines = 3;
constexpr int CountsGap = 15;
constexpr int CountsLineStep = 15;

float Atan(float a)
{
    return static_cast<float>(std::atan(static_cast<double>(a)));
}

// A curve's 0..1 as a colour channel; curves may overshoot, a channel may not.
int ColorChannel(float fraction)
{
    return TruncSaturate<int>(static_cast<double>(fraction * 255.0f), 0, 255);
}

void DrawParticle(Graphics& g, Particle& particle, int offsetX, int offsetY)
{
    Emitter& emitter = *particle.mEmitter;
    const float t = static_cast<float>(particle.mAge) / static_cast<float>(particle.mLife);
    const float opacity = particle.GetOpacity();
    const int red = ColorChannel(ParticleCurveAt(emitter.mColorR, t));
    const int green = ColorChannel(ParticleCurveAt(emitter.mColorG, t));
    const int blue = ColorChannel(ParticleCurveAt(emitter.mColorB, t));
    const bool tinted = opacity != 1 || red != 255 || green != 255 || blue != 255;
    if (tinted) {
        g.SetColorizeImages(true);
        g.SetColor(Color(red, green, blue, ColorChannel(std::clamp(opacity, 0.0f, 1.0f))));
    }

    float x = ParticleCurveAt(emitter.mPosXCurve, t) + static_cast<float>(offsetX) + particle.mX;
    float y = ParticleCurveAt(emitter.mPosYCurve, t) + static_cast<float>(offsetY) + particle.mY;
    float spiralX = 0;
    float spiralY = 0;
    if (particle.mSpiralTurns != 0) {
        // The spiral closes in on the particle's own path over its life.
        const float c = static_cast<float>(particle.mAge) + SpiralAgeLead;
        const float life = static_cast<float>(particle.mLife);
        const float cycles = static_cast<float>(TruncSaturate<int>(c) / particle.mLife);
        const float p = c - life * cycles;
        const float angle = (p / life * particle.mSpiralTurns + particle.mSpiralPhase) * TwoPi;
        const float radius = (life - p) / life * static_cast<float>(particle.mSpiralRadius);
        spiralX = ParticleSin(angle) * radius;
        spiralY = ParticleCos(angle) * radius;
        x += spiralX;
        y += spiralY;
    }
    float rotation = ParticleCurveAt(emitter.mRotation, t) * Pi / 180.0f + particle.mRotation;

    if (particle.mImage != nullptr) {
        const float scale = ParticleCurveAt(emitter.mScale, t) + particle.mScaleOffset;
        const float width = static_cast<float>(particle.mImage->GetWidth());
        const float height = static_cast<float>(particle.mImage->GetHeight());
        if (rotation == 0 && !particle.mOrientToVel) {
            const int drawWidth = TruncSaturate<int>(static_cast<double>(width * scale));
            const int drawHeight = TruncSaturate<int>(static_cast<double>(height * scale));
            g.DrawImageStretched(particle.mImage, TruncSaturate<int>(x - static_cast<float>(drawWidth / 2)),
                                 TruncSaturate<int>(y - static_cast<float>(drawHeight / 2)), drawWidth, drawHeight);
        } else {
            if (particle.mOrientToVel) {
                const float vx = ParticleCurveAt(emitter.mVelXCurve, t) + particle.mVelX + spiralX;
                const float vy = ParticleCurveAt(emitter.mVelYCurve, t) + particle.mVelY + spiralY;
                if (vx != 0)
                    rotation += Atan(vx / vy) + (vy < 0 ? Pi : 0.0f);
            }
            Matrix3 matrix;
            matrix.Scale(scale, scale);
            matrix.Rotate(rotation);
            g.DrawImageMatrix(particle.mImage, matrix, x - width * 0.5f, y - height * 0.5f);
        }
    } else {
        g.FillRect(TruncSaturate<int>(x), TruncSaturate<int>(y), BareParticleSize, BareParticleSize);
    }

    if (tinted) {
        g.SetColorizeImages(false);
        g.SetColor(Color::White);
    }
}

void DrawParticles(Graphics& g, Emitter& o)
{
    const int offsetX = o.mMoveWithEmitter ? TruncSaturate<int>(o.mCenterX) : 0;
    const int offsetY = o.mMoveWithEmitter ? TruncSaturate<int>(o.mCenterY) : 0;
    for (int i = 0; i <= o.mLastLive; ++i)
        DrawParticle(g, o.mParticles[static_cast<std::size_t>(i)], offsetX, offsetY);
}

} // namespace

void EmitterLook::DrawOutline(Graphics& g, PhysObj& object) const
{
    Emitter& o = static_cast<Emitter&>(object);
    g.DrawRect(TruncSaturate<int>(o.mLeft) - OutlineMargin, TruncSaturate<int>(o.mTop) - OutlineMargin,
               TruncSaturate<int>(o.mRight - o.mLeft) + 2 * OutlineMargin,
               TruncSaturate<int>(o.mBottom - o.mTop) + 2 * OutlineMargin);
}

void EmitterLook::Draw(Graphics& g, PhysObj& object) const
{
    Emitter& o = static_cast<Emitter&>(object);
    const int cx = TruncSaturate<int>(o.mCenterX);
    const int cy = TruncSaturate<int>(o.mCenterY);
    if (gEditorViewMode == ViewModeImagesAndOutlines) {
        g.SetColor(Color::White);
        DrawTargetRings(g, cx, cy);
    }
    // Software drawing runs emitters only when the level asks for it.
    if (!IsDrawing3D() && o.mSoftwareRate == 0)
        return;
    DrawFrame(g, o, o.mOutlineColor);
    if (o.mAdditive)
        g.SetDrawMode(DrawMode::Additive);
    DrawParticles(g, o);
    g.SetColorizeImages(false);
    g.SetColor(Color::White);
    g.SetDrawMode(DrawMode::Normal);
}

void EmitterLook::DrawFrame(Graphics& g, const Emitter& o, std::uint32_t color)
{
    if (color == 0)
        return;
    const int cx = TruncSaturate<int>(o.mCenterX);
    const int cy = TruncSaturate<int>(o.mCenterY);
    const int halfWidth = o.mWidth / 2;
    const int halfHeight = o.mHeight / 2;
    g.SetColor(Color::FromArgb(color));
    if (o.mCircular) {
        DrawEllipseRings(g, cx, cy, static_cast<float>(o.mWidth) * 0.5f, static_cast<float>(o.mHeight) * 0.5f);
    } else {
        for (int i = 0; i < FrameLines; ++i)
            g.DrawRect(cx - halfWidth + i, cy - halfHeight + i, o.mWidth - 2 * i, o.mHeight - 2 * i);
        g.SetColor(Color::Black);
        g.DrawRect(cx - halfWidth - 1, cy - halfHeight - 1, o.mWidth + 2, o.mHeight + 2);
    }
    g.SetColor(Color::White);
    g.SetFont(Res::FONT_PLAIN);
    const int textX = cx + halfWidth + CountsGap;
    g.DrawString(std::to_string(o.GetLiveCount()) + " particles", textX, cy);
    g.DrawString("(" + std::to_string(o.mPeakIndex) + " peak)", textX, cy + CountsLineStep);
}

} // namespace Kova
