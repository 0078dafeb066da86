#include "game/rules/LightningRod.h"

#include "framework/core/Debug.h"
#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/looks/BallSparksLook.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/Mover.h"
#include "game/presentation/EffectMgr.h"
#include "game/rules/LogicMgr.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr float BucketSwing = 32.0f;
constexpr float TipAboveBucket = 44.0f;
constexpr float BobHeight = 5.0f;
constexpr float FallAcceleration = 0.04f;
constexpr int ZapTicks = 50;
constexpr int ChargeLostTicks = 60;
constexpr int AfterZapMinTicks = 15;
constexpr int BucketClearance = 100;
constexpr int BucketLookAhead = 50;
constexpr int FadeTicks = 100;
constexpr int ZapSparkCount = 3;
constexpr int ZapSparkLife = 130;
constexpr int PinkSpark = 0xFF88FF;
constexpr int BlueSpark = 0x8888FF;
constexpr float RingAlpha = 205.0f;
constexpr float RingFadeIn = 0.4f;
constexpr float RingFadeOutFrom = 0.6f;
constexpr float RingRise = 44.0f;
constexpr float RingDrop = 40.0f;

// Every random draw is its own statement, so that the order of the draws is fixed.
int R()
{
    return RandomNumber();
}

} // namespace

LightningRod::LightningRod(LogicMgr& logic) : mLogic(logic)
{
    mSparks.scale = SparkScale;
    Reset();
}

void LightningRod::Reset()
{
    mState = Idle;
    mZapX = 0;
    mBaseY = 0;
    mX = 0;
    mY = 586;
    mVelY = 0;
    mTopY = 512;
    mRestY = 586;
    mStateTicks = 0;
    mBobTicks = 0;
    mRingTicks = 0;
}

PhysObj* LightningRod::FindFreeBallBucket(RulesMatch& match)
{
    for (const RefPtr<PhysObj>& object : match.GetMatch().world.GetObjects())
        if (object->mBaseObj && object->mShapeKind == ShapeKindHole && object->mId == "freeball")
            return object.Get();
    return nullptr;
}

bool LightningRod::AnyBallCharged(RulesMatch& match)
{
    if (const Gun* gun = match.GetGun(); gun != nullptr && gun->mLoadedBall && gun->mLoadedBall->mElectrified)
        return true;
    return std::any_of(match.GetMatch().world.GetBalls().begin(), match.GetMatch().world.GetBalls().end(),
                       [](const RefPtr<Ball>& ball) { return ball->mElectrified; });
}

float LightningRod::Triangle(int t, int n)
{
    const int period = 2 * n;
    const int u = ((t % period) + period) % period;
    return static_cast<float>(u <= n ? u : period - u) / static_cast<float>(n);
}

float LightningRod::GetBucketX(PhysObj* bucket)
{
    if (bucket == nullptr)
        bucket = FindFreeBallBucket(mLogic.GetHost().match);
    if (bucket == nullptr)
        return 0;
    // Without a mover (or with a period of 0) the bucket stands still: phase 0.
    float phase = 0;
    if (const Mover* mover = bucket->mMover.Get(); mover != nullptr && mover->mPeriod > 0) {
        const int period = mover->mPeriod;
        const int step = ((bucket->mMoverTime % period) + period) % period;
        phase = static_cast<float>(step) / static_cast<float>(period);
    }
    const float c = 0.25f - phase;
    const float b = 0.75f - phase;
    float swing = 0;
    if (std::fabs(c) <= 0.25f)
        swing = -(1.0f - 4.0f * std::fabs(c));
    else if (std::fabs(b) <= 0.25f)
        swing = 1.0f - 4.0f * std::fabs(b);
    DebugPrint("%.3f\n\n", static_cast<double>(swing));
    return bucket->GetCenterX() + BucketSwing * swing;
}

float LightningRod::GetBucketTopY(PhysObj* bucket)
{
    if (bucket == nullptr)
        bucket = FindFreeBallBucket(mLogic.GetHost().match);
    return bucket == nullptr ? 0 : bucket->GetCenterY() - TipAboveBucket;
}

void LightningRod::FollowBucket()
{
    mX = static_cast<int>(GetBucketX(nullptr));
}

void LightningRod::AddZapSparks()
{
    EffectMgr& effects = mLogic.GetHost().effects.GetEffects();
    for (int i = 0; i < ZapSparkCount; ++i) {
        const float angle = static_cast<float>(R() % 360) * Pi / 180.0f;
        const float h = 0.7f * CosF(angle);
        const float l = 0.7f * SinF(angle);
        const float speed = static_cast<float>(R() % 1000) / 1000.0f * 1.5f + 0.4f;
        const bool pink = R() % 2 == 0;
        Effect* spark = effects.AddEffect(EffectType::LightningSpark, static_cast<float>(mZapX) + 20.0f * h,
                                          mBaseY + 20.0f * l, 0, false);
        spark->life = ZapSparkLife;
        spark->vx = h * speed;
        spark->vy = l * speed - 0.1f;
        spark->gravity = 0.001f;
        spark->color = pink ? PinkSpark : BlueSpark;
    }
}

void LightningRod::Update()
{
    RulesMatch& match = mLogic.GetHost().match;
    if (match.GetMatch().slowMotion.mSkipPhysics)
        return;
    PhysObj* bucket = FindFreeBallBucket(match);
    if (bucket == nullptr)
        return;

    for (int& ring : mRings)
        --ring;
    std::erase_if(mRings, [](int ring) { return ring <= 0; });
    const bool risen = mState == Rising || mState == Hovering;
    if (risen) {
        if (mRingTicks % RingInterval == 0)
            mRings.push_back(RingLife);
        ++mRingTicks;
    }
    mSparks.scale = SparkScale;
    mSparks.Update(risen);

    const bool charged = AnyBallCharged(match);
    switch (mState) {
    case Idle:
        if (charged) {
            mRingTicks = 0;
            mState = Rising;
        }
        ++mStateTicks;
        break;
    case Rising:
        if (charged) {
            mVelY = -1;
            mY = std::max(mY - 1.0f, mTopY);
            if (mY == mTopY) {
                mVelY = 0;
                mStateTicks = 0;
                mBobTicks = 0;
                mBaseY = mY;
                mState = Hovering;
            }
        } else {
            mVelY = 0;
            mStateTicks = 0;
            mState = ChargeLost;
        }
        FollowBucket();
        ++mStateTicks;
        mZapX = mX;
        break;
    case Hovering:
        if (charged) {
            mY = Triangle(mBobTicks, BobPeriod) * BobHeight + mBaseY;
            FollowBucket();
            ++mBobTicks;
            ++mStateTicks;
        } else {
            mStateTicks = 1;
            mVelY = 0;
            mState = ChargeLost;
        }
        mZapX = mX;
        break;
    case Zap:
        mX = mZapX + R() % 5 - 2;
        mY = mBaseY + static_cast<float>(R() % 5 - 2);
        AddZapSparks();
        if (mStateTicks > ZapTicks) {
            mStateTicks = 1;
            mState = mLogic.GetFlow().mFever ? FadingOut : AfterZap;
        } else {
            ++mStateTicks;
        }
        break;
    case AfterZap: {
        if (mLogic.GetFlow().mFever) {
            mStateTicks = 1;
            mState = FadingOut;
            break;
        }
        // Stay put until the bucket is, and will still be, well away from the rod.
        const float nowAway = bucket->GetCenterX() - static_cast<float>(mX);
        const float laterAway = bucket->GetMoverXAhead(BucketLookAhead) - static_cast<float>(mX);
        if (mStateTicks > AfterZapMinTicks && static_cast<int>(std::fabs(nowAway)) > BucketClearance &&
            static_cast<int>(std::fabs(laterAway)) > BucketClearance) {
            mStateTicks = 1;
            mState = Falling;
        } else {
            ++mStateTicks;
        }
        break;
    }
    case Falling:
        if (mLogic.GetFlow().mFever) {
            mStateTicks = 1;
            mState = FadingOut;
            break;
        }
        if (mY >= mRestY) {
            mVelY = 0;
            mState = Idle;
        } else {
            mVelY += FallAcceleration;
            mY = std::min(mY + mVelY, mRestY);
        }
        ++mStateTicks;
        break;
    case ChargeLost:
        if (mStateTicks > ChargeLostTicks) {
            mStateTicks = 0;
            mState = Sinking;
        }
        FollowBucket();
        ++mStateTicks;
        break;
    case Sinking:
        if (charged) {
            mVelY = 0;
            mState = Rising;
            mStateTicks = 0;
        } else {
            mVelY = 1;
            mY = std::min(mY + 1.0f, mRestY);
            if (mY == mRestY) {
                mVelY = 0;
                mStateTicks = 0;
                mBobTicks = 0;
                mBaseY = mY;
                mState = Idle;
            }
        }
        FollowBucket();
        ++mStateTicks;
        break;
    case FadingOut:
        if (mStateTicks == FadeTicks) {
            mY = mRestY;
            mState = Idle;
        }
        ++mStateTicks;
        break;
    default:
        break;
    }
}

void LightningRod::DrawRings(Graphics& g, Image* image)
{
    if (image == nullptr || mRings.empty())
        return;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    for (const int ring : mRings) {
        const float p = 1.0f - static_cast<float>(ring) / static_cast<float>(RingLife);
        float alpha = p < RingFadeIn ? p / RingFadeIn * RingAlpha : RingAlpha;
        if (p > RingFadeOutFrom)
            alpha *= 1.0f - (p - RingFadeOutFrom) / (1.0f - RingFadeOutFrom);
        g.SetColor(Color(255, 255, 255, static_cast<int>(alpha)));
        const float scale = 0.4f * p + 0.45f;
        const int w = static_cast<int>(static_cast<float>(image->GetWidth()) * scale);
        const int h = static_cast<int>(static_cast<float>(image->GetHeight()) * scale);
        const int x = static_cast<int>(static_cast<float>(mZapX - w / 2));
        const int y = static_cast<int>(mY - static_cast<float>(h / 2) + RingDrop - RingRise * p);
        g.DrawImageStretched(image, x, y, w, h);
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColor(Color(255, 255, 255));
    g.SetColorizeImages(false);
}

void LightningRod::Draw(Graphics& g)
{
    if (mY >= 600 || FindFreeBallBucket(mLogic.GetHost().match) == nullptr)
        return;
    Image* rod = Res::IMAGE_LIGHTNING_ROD_ON;
    if (mState == Rising || mState == Hovering || mState == Zap)
        rod = Res::IMAGE_LIGHTNING_ROD_ZAP;
    else if (mState >= AfterZap && mState <= FadingOut)
        rod = Res::IMAGE_LIGHTNING_ROD;

    DrawRings(g, Res::IMAGE_LIGHTNING_ROD_RING_BACK);
    const bool fading = mState == FadingOut;
    if (fading) {
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, 255 - mStateTicks * 255 / FadeTicks));
    }
    if (rod != nullptr) {
        // A strip image shows its animation's cel (10 ms a sub-step), a plain one the whole picture.
        const int width = rod->GetCelWidth();
        const int height = rod->GetCelHeight();
        const int x = mX - width / 2;
        const int y = static_cast<int>(mY - static_cast<float>(height / 2));
        g.DrawImageCel(rod, x, y, rod->GetAnimCel(mStateTicks * 10));
    }
    DrawBallSparks(g, mSparks, mX, static_cast<int>(mY - 2.0f));
    if (fading) {
        g.SetColor(Color(255, 255, 255));
        g.SetColorizeImages(false);
    }
    DrawRings(g, Res::IMAGE_LIGHTNING_ROD_RING_FRONT);
}

} // namespace Kova
