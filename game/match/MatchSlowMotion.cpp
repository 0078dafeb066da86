#include "game/match/Match.h"

#include <algorithm>

namespace Kova {

namespace {

// Fifty float steps of 0.02 fall a hair short of 1.
constexpr float ZoomTolerance = 1e-4f;

} // namespace

void Match::ResetZoom()
{
    zoom.mZoom = 0;
    zoom.mZoomHold = 0;
    zoom.mZoomFrames = 0;
}

void Match::ApplySlowMotion(bool on, int speed)
{
    slowMotion.mSlowMotion = on;
    slowMotion.mSlowRampBack = false;
    slowMotion.mSlowRampDelay = 0;
    slowMotion.mSkipPhysics = false;
    slowMotion.mSlowAccumulator = 0;
    slowMotion.mSlowTargetSpeed = 0;
    slowMotion.mSlowSpeed = speed;
    if (!on)
        zoom.mZoomRequested = false;
}

void Match::SetSlowMotion(bool on, int speed)
{
    ApplySlowMotion(on, speed);
    if (!on)
        rules->OnSlowMotionOff();
}

void Match::AdvanceSlowMotion()
{
    if (!slowMotion.mSlowMotion)
        return;
    slowMotion.mSlowAccumulator += slowMotion.mSlowSpeed;
    if (slowMotion.mSlowAccumulator >= MatchSlowMotion::FullSpeed) {
        slowMotion.mSkipPhysics = false;
        slowMotion.mSlowAccumulator %= MatchSlowMotion::FullSpeed;
    } else {
        slowMotion.mSkipPhysics = true;
    }

    if (slowMotion.mSlowRampBack) {
        slowMotion.mSlowSpeed += MatchSlowMotion::RampStep;
        if (slowMotion.mSlowSpeed >= 900 && slowMotion.mSlowSpeed < 920 && rules->GetFlow().mSlowMotionAllowed)
            rules->PlaySigh();
        if (slowMotion.mSlowSpeed >= MatchSlowMotion::FullSpeed) {
            SetSlowMotion(false, MatchSlowMotion::DefaultSlowSpeed);
            return;
        }
    } else if (slowMotion.mSlowRampDelay > 0) {
        --slowMotion.mSlowRampDelay;
        if (slowMotion.mSlowRampDelay == 0)
            slowMotion.mSlowRampBack = true;
    }

    if (slowMotion.mSlowTargetSpeed != 0) {
        if (slowMotion.mSlowSpeed > slowMotion.mSlowTargetSpeed) {
            slowMotion.mSlowSpeed -= slowMotion.mSlowSpeedStep;
            if (slowMotion.mSlowSpeed <= slowMotion.mSlowTargetSpeed) {
                slowMotion.mSlowSpeed = slowMotion.mSlowTargetSpeed;
                slowMotion.mSlowTargetSpeed = 0;
            }
        } else {
            slowMotion.mSlowSpeed += slowMotion.mSlowSpeedStep;
            if (slowMotion.mSlowSpeed >= slowMotion.mSlowTargetSpeed) {
                slowMotion.mSlowSpeed = slowMotion.mSlowTargetSpeed;
                slowMotion.mSlowTargetSpeed = 0;
            }
            if (slowMotion.mSlowSpeed >= MatchSlowMotion::FullSpeed)
                SetSlowMotion(false, MatchSlowMotion::DefaultSlowSpeed);
        }
    }
}

MatchZoom::Change Match::AdvanceZoom()
{
    if (!world.GetBalls().empty()) {
        const Ball& ball = *world.GetBalls().front();
        zoom.mZoomCenterX = FieldX + ball.mDrawPos.x;
        float y = FieldY + ball.mDrawPos.y;
        if (y > 400)
            y = std::min(y + (y - 400), 610.0f);
        zoom.mZoomCenterY = y;
    }

    if (slowMotion.mSlowMotion && zoom.mZoomRequested) {
        if (world.GetBalls().size() > 1) {
            zoom.mZoomRequested = false;
        } else {
            zoom.mZoom += 0.02f;
            if (zoom.mZoom >= 1 - ZoomTolerance) {
                zoom.mZoom = 1;
                zoom.mZoomHold = 10;
                zoom.mZoomRequested = false;
            }
        }
    } else if (zoom.mZoom > 0) {
        if (!slowMotion.mSlowMotion) {
            zoom.mZoomHold = 0;
            zoom.mZoom -= 0.01f;
        } else if (zoom.mZoomHold >= 0) {
            --zoom.mZoomHold;
        } else {
            zoom.mZoom -= rules->GetFlow().mFever ? 0.003f : 0.01f;
        }
    }
    if (zoom.mZoom < 0)
        zoom.mZoom = 0;

    const bool zoomed = zoom.mZoomEnabled && (zoom.mZoom > 0.1f || (zoom.mZoom > 0 && zoom.mZoomRequested));
    if (zoomed) {
        zoom.mZoomFrames = std::min(zoom.mZoomFrames + 1, 20);
        return MatchZoom::Change::Zoomed;
    }
    if (zoom.mZoomFrames > 0) {
        --zoom.mZoomFrames;
        if (zoom.mZoomFrames == 0)
            return MatchZoom::Change::Unzoomed;
    }
    return MatchZoom::Change::None;
}

} // namespace Kova
