// The balls' sub-step bookkeeping while a shot runs: the track recorded for
// the instant replay (or restored from it) and the balls' trails, embers and
// slide streaks.

#include "game/rules/LogicMgr.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "game/physics/Ball.h"
#include "game/presentation/EffectMgr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kova {

namespace {

constexpr float TrailSpacing = 4.0f;
constexpr float TopLayerBelowY = 150.0f;
constexpr int FeverSmokePerDot = 8;
constexpr float StreakMinSpeedSquared = 2.5f;
constexpr float StreakMaxSpeedSquared = 3.0f;

// Every random draw is its own statement, so that the order of the draws is fixed.
int R()
{
    return RandomNumber();
}

float Radians(int degrees)
{
    return static_cast<float>(degrees) * Pi / 180.0f;
}

int Rainbow(int hue)
{
    return static_cast<int>(KovaAppBase::HSLToRGB(hue, 255, 128));
}

// Dots above y 150 are drawn over the board's top edge.
int TrailLayer(float y)
{
    return y < TopLayerBelowY ? 2 : 0;
}

// A fireball leaves flames, or without acceleration an ember now and then
// (the faster the ball, the more often).
void AddFireballEmbers(EffectMgr& effects, const Ball& ball, int stateSteps, bool accelerated)
{
    if (accelerated) {
        Effect* flame = effects.AddEffect(EffectType::Flame, ball.mPos.x, ball.mPos.y, 0, false);
        flame->life = 60;
        flame->param = R() % 360; // the flame turns by degrees from here
        return;
    }
    const float speedSquared = DotProduct(ball.mVel, ball.mVel);
    const int every = speedSquared < 1.0f ? 30 : speedSquared < 4.0f ? 12 : 6;
    if (stateSteps % every != 0)
        return;
    Effect* ember = effects.AddEffect(EffectType::FireEmber, ball.mPos.x, ball.mPos.y, 0, false);
    ember->life = 100;
    ember->gravity = ball.mGravity / 2;
    ember->angle = Atan2F(-ball.mVel.y, ball.mVel.x) + Pi / 2;
}

// Streaks thrown off a ball that slides along bricks, more often the longer it slides.
void AddSlideStreak(EffectMgr& effects, const Ball& ball, int stateSteps)
{
    if (ball.mSlideStrength <= 0 || ball.mSlideHits <= 1 || !ball.mHitThisStep)
        return;
    const int every = ball.mSlideHits / 4 >= 3 ? 1 : 3 - ball.mSlideHits / 4;
    if (stateSteps % every != 0)
        return;
    const float speedSquared = DotProduct(ball.mVel, ball.mVel);
    if (speedSquared <= StreakMinSpeedSquared)
        return;
    const float speed = std::sqrt(speedSquared);
    const Vector2& normal = ball.mContactNormal;
    Effect* streak = effects.AddEffect(EffectType::Streak, ball.mPos.x, ball.mPos.y, 0, false);
    streak->life = 25;
    streak->gravity = ball.mGravity / 4;
    const float bounce = static_cast<float>(R() % 550) / 1000.0f;
    const float rx = static_cast<float>(R() % 1000);
    streak->vx = 0.25f * (0.3f * (1.0f - rx / 500.0f) - ball.mVel.x + normal.x * speed * bounce);
    const float ry = static_cast<float>(R() % 1000);
    streak->vy = 0.25f * (0.3f * (1.0f - ry / 500.0f) - ball.mVel.y + normal.y * speed * bounce);
    const float length = streak->vx * streak->vx + streak->vy * streak->vy;
    if (length > StreakMaxSpeedSquared) {
        streak->vx *= StreakMaxSpeedSquared / length;
        streak->vy *= StreakMaxSpeedSquared / length;
    }
    streak->x += 2.0f * streak->vx - 4.5f * normal.x;
    streak->y += 2.0f * streak->vy - 4.5f * normal.y;
}

} // namespace

bool LogicMgr::UpdateBalls()
{
    const std::vector<RefPtr<Ball>>& balls = View().world.GetBalls();
    if (balls.empty())
        return false;
    const int zen = mShot.mZenThisShot ? 1 : 0;
    if (mSetup.mReplay) {
        while (!mShot.mBallTrack.empty() && mShot.mBallTrack.back().tick + zen < mFlow.mStateSteps)
            mShot.mBallTrack.pop_back();
    } else if (mShot.mBallTrack.capacity() < static_cast<std::size_t>(BallTrackCapacity)) {
        // Once: recording then never allocates in a sub-step.
        mShot.mBallTrack.reserve(BallTrackCapacity);
    }
    EffectMgr& effects = mHost.effects.GetEffects();
    const bool accelerated = mHost.widget.HasAcceleration();
    for (const RefPtr<Ball>& ball : balls) {
        if (mSetup.mReplay) {
            for (auto it = mShot.mBallTrack.rbegin(); it != mShot.mBallTrack.rend() && it->tick + zen <= mFlow.mStateSteps; ++it) {
                if (it->ballId == ball->mBallId) {
                    ball->SetPos(it->x, it->y);
                    ball->SetVelocity(it->vx, it->vy);
                    ball->mTrackRestored = true;
                    break;
                }
            }
        } else if (mShot.mBallTrack.size() < BallTrackCapacity) {
            mShot.mBallTrack.push_back({mFlow.mStateSteps, ball->mBallId, ball->mPos.x, ball->mPos.y, ball->mVel.x, ball->mVel.y,
                                  false});
        }
        if (ball->mHoldSteps > 0)
            continue;
        if (ball->mRimFirstTick > 0)
            ball->mRimPeakY = std::min(ball->mRimPeakY, static_cast<int>(ball->mPos.y));
        if (ball->mFireball) {
            AddFireballEmbers(effects, *ball, mFlow.mStateSteps, accelerated);
            continue;
        }
        if (mFlow.mFever || mLevel.mSlowMotionDone) {
            UpdateBallTrail(*ball, TrailKind::Rainbow);
            continue;
        }
        if (mShot.mZenThisShot) {
            UpdateBallTrail(*ball, TrailKind::Zen);
        } else if (ball->mBounceMode == BounceModeNormal) {
            AddSlideStreak(effects, *ball, mFlow.mStateSteps);
            continue;
        }
        if (ball->mBounceMode == BounceModeUltra)
            UpdateBallTrail(*ball, TrailKind::Ultra);
        else if (ball->mBounceMode == BounceModeSuper)
            UpdateBallTrail(*ball, TrailKind::Super);
    }
    CheckSpookyBalls();
    const Ball& first = *balls.front();
    if (first.mPos.x > 0 && first.mPos.x < 640 && first.mPos.y > 0 && first.mPos.y < 520) {
        mShot.mBallX = first.mPos.x;
        mShot.mBallY = first.mPos.y;
    }
    CheckStuckBalls();
    return true;
}

void LogicMgr::UpdateBallTrail(Ball& ball, TrailKind kind)
{
    const float speed = std::sqrt(DotProduct(ball.mVel, ball.mVel));
    ball.mTrailDistance += speed;
    if (ball.mTrailDistance < TrailSpacing)
        return;
    EffectMgr& effects = mHost.effects.GetEffects();
    const Vector2 unit = ball.mVel * (1.0f / speed); // a still ball has returned above
    const bool shotPower = kind == TrailKind::Super || kind == TrailKind::Ultra;
    const int dotLife = mHost.widget.HasAcceleration() ? 150 : 75;
    while (ball.mTrailDistance >= TrailSpacing) {
        ball.mTrailDistance -= TrailSpacing;
        const Vector2 at = ball.mPos - unit * ball.mTrailDistance;
        const int layer = TrailLayer(at.y);
        Effect* dot = effects.AddEffect(EffectType::TrailGlow, at.x, at.y, layer, false);
        dot->life = dotLife;
        if (kind == TrailKind::Rainbow) {
            dot->color = Rainbow(mFlow.mStateSteps % 255);
            dot->variant |= EffectMgr::ColourFlag;
        }

        // The first few sparkles stay on the dot; the rest drift back along the path.
        const int still = kind == TrailKind::Rainbow ? 1 + R() % 5 : 0;
        const int sparkles = still + R() % 10;
        for (int i = 0; i < sparkles; ++i) {
            const int jitterX = R() % 9 - 4;
            const int jitterY = R() % 9 - 4;
            Effect* sparkle = effects.AddEffect(EffectType::Spark, at.x + static_cast<float>(jitterX),
                                                at.y + static_cast<float>(jitterY), layer, false);
            sparkle->life = dotLife + 25;
            sparkle->angle = Radians(R() % 360);
            switch (kind) {
            case TrailKind::Rainbow:
                sparkle->color = R() & 0xFFFFFF;
                sparkle->variant |= EffectMgr::ColourFlag;
                break;
            case TrailKind::Zen:
                sparkle->extra = EffectMgr::SparkleZen;
                sparkle->color = 0xFFFF88;
                break;
            case TrailKind::Super:
            case TrailKind::Ultra: {
                sparkle->extra = EffectMgr::SparkleCurve;
                if (R() % 2 == 0)
                    sparkle->extra |= EffectMgr::SparkleStar;
                const int hue = (kind == TrailKind::Super ? 130 : 0) + R() % 40;
                sparkle->color = Rainbow(hue);
                break;
            }
            }
            if (i < still)
                continue;
            const float turn = R() % 2 == 0 ? 0.3f : -0.3f;
            const float direction = Atan2F(ball.mVel.y, ball.mVel.x) + Pi + turn;
            const float drift = static_cast<float>(R() % 1000) / 1000.0f;
            sparkle->vx = CosF(direction) * drift;
            sparkle->vy = SinF(direction) * drift;
            const int life = 80 + R() % 80;
            sparkle->life = shotPower ? life / 3 : life;
        }

        if (!mFlow.mFever)
            continue;
        for (int i = 0; i < FeverSmokePerDot; ++i) {
            const Vector2 ahead = at + ball.mVel * 3.0f;
            const int jitterX = R() % 12 - 6;
            const int jitterY = R() % 12 - 6;
            Effect* smoke = effects.AddEffect(EffectType::FireSmoke, ahead.x + static_cast<float>(jitterX),
                                              ahead.y + static_cast<float>(jitterY), 1, false);
            smoke->life = 20;
            const float vx = static_cast<float>(R() % 3001) / 1000.0f - 1.5f;
            const float vy = static_cast<float>(R() % 3001) / 1000.0f - 1.5f;
            smoke->vx = vx;
            smoke->vy = vy;
        }
    }
}

} // namespace Kova
