#include "game/looks/GunLook.h"

#include "framework/core/Color.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Gun.h"
#include "game/physics/LauncherHost.h"
#include "game/presentation/DrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Kova {

namespace {

void DrawGuideArc(Graphics& g, const Gun& o, float x0, float y0, float angle, float speed, int firstHit, int end,
                  int start, bool complete)
{
    std::uint32_t rgb = 0x109090;
    if (o.mFireballLoaded)
        rgb = 0x903010;
    else if (o.IsElectrifiedShot())
        rgb = 0x8C389A;
    else if (o.mZenGuide || (o.mHost != nullptr && o.mHost->IsZenThisShot()))
        rgb = 0xAAAA60;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color::FromRgbAlpha(rgb, 255));
    start = std::max(start, 1);

    const int simulated = static_cast<int>(o.mGuidePoints.size());
    const float gravity = o.GetGravity();
    const auto pointAt = [&](int k) {
        if (k >= 3 && k < simulated + 3)
            return o.mGuidePoints[static_cast<std::size_t>(k - 3)];
        const auto steps = static_cast<float>(k);
        return Vector2{x0 + speed * std::cos(angle) * steps,
                       y0 - speed * std::sin(angle) * steps + gravity * steps * steps / 2};
    };
    const auto direction = [](const Vector2& from, const Vector2& to) {
        return static_cast<double>(Atan2F(from.y - to.y, to.x - from.x));
    };
    const auto drawCentred = [&g](Image* image, const Vector2& at, double turn) {
        if (image != nullptr)
            g.DrawImageRotatedF(image, at.x - static_cast<float>(image->GetWidth()) / 2,
                                at.y - static_cast<float>(image->GetHeight()) / 2, turn);
    };

    Vector2 previous = pointAt(2);
    bool hitReached = false;
    for (int k = 6, previousK = 2; previousK < end; previousK = k, k += 4) {
        const Vector2 point = pointAt(k);
        const bool last = complete && k >= end;
        if (firstHit >= 0 && k > firstHit + (last ? 2 : 0))
            hitReached = true;
        if (hitReached) {
            if (k < start) {
                previous = point;
                continue;
            }
            const Vector2 hitPoint = firstHit < simulated ? o.mGuidePoints[static_cast<std::size_t>(firstHit)] : point;
            if (o.mSuperGuide && simulated > 0) {
                const double turn = 3 * Pi / 2 - o.mFirstHitAngle;
                drawCentred(Res::IMAGE_ALPHABALL, hitPoint, turn);
                drawCentred(Res::IMAGE_ALPHABALL, point, turn);
            } else {
                const double turn = direction(previous, point);
                g.SetDrawMode(DrawMode::Normal);
                drawCentred(Res::IMAGE_GUIDEHIT, hitPoint, turn);
                g.SetDrawMode(DrawMode::Additive);
                drawCentred(Res::IMAGE_GUIDEHIT, hitPoint, turn);
            }
            break;
        }
        if (k >= start)
            drawCentred(last ? Res::IMAGE_GUIDEARROW : Res::IMAGE_GUIDERECT, point, direction(previous, point));
        previous = point;
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
    g.SetColor(Color::White);
}

void DrawGuideRibbon(Graphics& g, const Gun& o)
{
    const int count = static_cast<int>(o.mGuidePoints.size());
    if (count == 0 || o.mHost == nullptr)
        return;
    using Phase = LauncherHost::ShotPhase;
    const Phase phase = o.mHost->GetShotPhase();
    const int steps = o.mHost->GetShotPhaseSteps();
    const int length = o.GetGuideLength();
    const int firstHit = o.mFirstHitStep < 0 ? length + 1 : std::clamp(o.mFirstHitStep, 1, length + 1);
    int first = 0;
    if (phase == Phase::Aiming || phase == Phase::ZenSearch) {
        first = firstHit;
    } else if (phase == Phase::BallInPlay) {
        if (!o.mGuideUncaptured || o.mLastShotSpeed == 0)
            return;
        first = std::max(firstHit, steps - 10);
    } else {
        return;
    }
    if (first >= count)
        return;

    Color color = Color::FromRgbAlpha(0x208888, 255);
    if (o.mFireballLoaded) {
        color = Color::FromRgbAlpha(0xAA4020, 255);
    } else if (o.mZenGuide) {
        if (phase == Phase::BallInPlay && steps > 10)
            return;
        color = Color::FromRgbAlpha(0xFFFF60, 255);
    } else if (const float zoom = o.GetBoardZoom(); zoom != 0) {
        color.alpha = std::max(0, static_cast<int>(255 - 500 * zoom));
    }

    g.PushState();
    g.SetColorizeImages(true);
    g.SetDrawMode(DrawMode::Additive);
    g.SetColor(color);
    if (IsDrawing3D()) {
        // A strip of quads across the path, narrowing over the last five points.
        Image* texture = Res::IMAGE_GUIDERECT2;
        Vector2 previous = o.mGuidePoints[static_cast<std::size_t>(first)];
        Vector2 previousOffset;
        for (int k = first; k < count; ++k) {
            const Vector2 point = o.mGuidePoints[static_cast<std::size_t>(k)];
            const Vector2 d{previous.x - point.x, previous.y - point.y};
            const int remaining = count - k;
            const float halfWidth =
                remaining < 6 ? 7 * std::sqrt(static_cast<float>(remaining) / 6) : 7.0f;
            Vector2 offset;
            const float magnitude = std::sqrt(d.x * d.x + d.y * d.y);
            if (magnitude > 0)
                offset = Vector2{-d.y / magnitude * halfWidth, d.x / magnitude * halfWidth};
            if (previousOffset.x == 0 && previousOffset.y == 0)
                previousOffset = offset;
            const TriVertex a{previous.x + previousOffset.x, previous.y + previousOffset.y, 0.5f, 0};
            const TriVertex b{previous.x - previousOffset.x, previous.y - previousOffset.y, 0.5f, 1};
            const TriVertex c{point.x + offset.x, point.y + offset.y, 0.5f, 0};
            const TriVertex e{point.x - offset.x, point.y - offset.y, 0.5f, 1};
            g.DrawTriangleTex(texture, a, b, c);
            g.DrawTriangleTex(texture, b, c, e);
            previous = point;
            previousOffset = offset;
        }
    } else if (Image* dot = Res::IMAGE_GUIDEPOINT) {
        for (int k = first; k < count; ++k) {
            const Vector2& point = o.mGuidePoints[static_cast<std::size_t>(k)];
            g.DrawImageF(dot, point.x - 1, point.y - 1);
        }
    }
    g.PopState();
    g.SetDrawMode(DrawMode::Normal);
}

} // namespace

void GunLook::DrawGuide(Graphics& g, Gun& o, bool show)
{
    const int t = o.mHost != nullptr ? o.mHost->GetGuideRevealCounter() : 0;
    const int length = o.GetGuideLength();
    if (show && t > Gun::GuideRevealHidden) {
        const int end = std::min(4 * t - 40, length);
        DrawGuideArc(g, o, o.mHoldX, o.mHoldY, o.mBarrelAngle, o.mShotSpeed, o.mFirstHitStep, end, 2, end >= length);
    } else if (show && t == 0) {
        DrawGuideArc(g, o, o.mHoldX, o.mHoldY, o.mBarrelAngle, o.mShotSpeed, o.mFirstHitStep, length, 2, true);
    }
    if (!o.mSuperGuide || t != 0)
        return;
    // The last shot's arc fades from its start behind the travelling ball.
    if (o.mHost != nullptr) {
        const int steps = o.mHost->GetShotPhaseSteps();
        if (o.mHost->GetShotPhase() == LauncherHost::ShotPhase::BallInPlay && steps < 106 && o.mGuideUncaptured &&
            o.mLastShotSpeed != 0) {
            const int start = std::max(0, steps - 6);
            const bool hitWithin = o.mFirstHitStep >= 0 && o.mFirstHitStep < length;
            const int end = hitWithin ? o.mFirstHitStep : length;
            if (start < end)
                DrawGuideArc(g, o, o.mLastShotX, o.mLastShotY, o.mLastShotAngle, o.mLastShotSpeed, o.mFirstHitStep, end, start,
                             !hitWithin);
        }
    }
    DrawGuideRibbon(g, o);
}

} // namespace Kova
