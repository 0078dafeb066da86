#include "game/physics/Ball.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Conversions.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Hole.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"
#include "game/physics/World.h"
#include "game/physics/WorldSounds.h"
#include "game/physics/BallSparks.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Kova {


bool LinksReach(const PhysObj* from, const PhysObj* target)
{
    std::vector<const PhysObj*> pending{from};
    std::vector<const PhysObj*> seen;
    while (!pending.empty()) {
        const PhysObj* object = pending.back();
        pending.pop_back();
        if (object == nullptr)
            continue;
        if (object == target)
            return true;
        if (std::find(seen.begin(), seen.end(), object) != seen.end())
            continue;
        seen.push_back(object);
        if (const auto* ball = dynamic_cast<const Ball*>(object)) {
            pending.push_back(ball->mHolder.Get());
            pending.push_back(ball->mHat.Get());
        } else if (const auto* hole = dynamic_cast<const Hole*>(object)) {
            pending.push_back(hole->mLinked.Get());
        }
    }
    return false;
}

namespace {

// Stream versions at which the ball's fields joined.
constexpr int MoreSamplesVersion = 12;
constexpr int FlagsCVersion = 13;
constexpr int BallIdVersion = 24;
constexpr int FlagsDVersion = 30;
constexpr int RimPeakVersion = 63;
constexpr int BounceModeVersion = 67;
constexpr int WallCountVersion = 75;
constexpr int StepsSinceRollVersion = 82;

// Default collision tunings of objects that leave theirs at 0.
constexpr float CircleBounce = 0.9f;
constexpr float CircleRoll = 1.0f;
constexpr float SurfaceBounce = 0.82f;
constexpr float SurfaceRoll = 1.4f;
// Balls and circles count as touching this much before they meet.
constexpr float ContactSkin = 0.01f;
constexpr float BallBallRestitution = 0.95f;
// A wall this close to vertical multiplies the impact speed for the roll test.
constexpr float SteepWallNormal = 0.99f;
constexpr float SteepWallFactor = 5.0f;
constexpr int MaxSweepPasses = 20;
// The stuck test samples the position every this many steps.
constexpr int StuckSampleSteps = 10;
constexpr float StuckMovedSq = 4.0f;   // 2 units
constexpr float StuckCreepSq = 0.04f;  // 0.2 units
constexpr int StuckNudge = 5;
constexpr float HatFollow = 0.25f;
constexpr float HatLift = 2.0f;
constexpr float HatBallAbove = 21.0f;
constexpr float HatSwoop = 200.0f;
constexpr float BoardCentreX = 325.0f;
constexpr float MinRadius = 2.0f;
constexpr float MaxRadius = 200.0f;

float Length(const Vector2& a)
{
    return std::sqrt(DotProduct(a, a));
}

// The bounce factor raised by the shot's bounce mode.
float ModeBounce(float bounce, int mode)
{
    if (mode == BounceModeSuper)
        return (bounce + 1) / 2;
    if (mode == BounceModeUltra)
        return (bounce + 3) / 4;
    return bounce;
}

void SyncVector(DataSync& sync, Vector2& v)
{
    sync.SyncFloat(v.x);
    sync.SyncFloat(v.y);
}

SoundInstance* NewSoundInstance(int soundId)
{
    SoundManager* sounds = AppInstance != nullptr ? AppInstance->GetSoundManager() : nullptr;
    if (sounds == nullptr || soundId < 0)
        return nullptr;
    return sounds->GetSoundInstance(static_cast<unsigned int>(soundId));
}

void StartLoop(SoundInstance*& loop, int soundId, bool soundsOn)
{
    if (!soundsOn)
        return;
    if (loop == nullptr)
        loop = NewSoundInstance(soundId);
    if (loop != nullptr && !loop->IsPlaying())
        loop->Play(true, false);
}

// Fades the loop out through the queue; without one it stops now.
void StopLoop(SoundInstance*& loop, WorldSounds* fades)
{
    if (loop == nullptr)
        return;
    if (fades != nullptr)
        fades->FadeOutSound(loop);
    else
        loop->Release();
    loop = nullptr;
}

// The board's sound queue, while the ball is in the board's world.
WorldSounds* FadesOf(const Ball& ball)
{
    return ball.mWorld != nullptr ? ball.mWorld->GetSounds() : nullptr;
}

} // namespace

Ball::Ball(bool isStatic, SerialCounter* serials) : PhysObj(serials)
{
    mShapeKind = isStatic ? ShapeKindStaticCircle : ShapeKindMovingBall;
    mStatic = isStatic;
    mBallId = mSerial;
    SetPos(0, 0);
    SetVelocity(0, 0);
}

Ball::~Ball()
{
    StopLoops(FadesOf(*this));
}

int Ball::GetType() const
{
    return mShapeKind == ShapeKindMovingBall ? PhysObjTypeMovingBall : PhysObjTypeStaticBall;
}

void Ball::SetPos(float x, float y)
{
    mPos = {x, y};
    UpdateBounds();
}

void Ball::OffsetBy(float dx, float dy)
{
    mPos.x += dx;
    mPos.y += dy;
    PhysObj::OffsetBy(dx, dy);
}

void Ball::SetVelocity(float vx, float vy)
{
    mVel = {vx, vy};
}

void Ball::UpdateBounds()
{
    mLeft = mPos.x - mRadius;
    mRight = mPos.x + mRadius;
    mTop = mPos.y - mRadius;
    mBottom = mPos.y + mRadius;
}

void Ball::SavePrevPosition()
{
    mPrevPos = mPos;
    mDrawPos = mPos;
}

void Ball::GetCenter(Vector2& center) const
{
    center = mPos;
}

float Ball::GetCenterX() const
{
    return mPos.x;
}

float Ball::GetCenterY() const
{
    return mPos.y;
}

void Ball::Teleport(float x, float y)
{
    SetPos(x, y);
    mPrevPos = mPos;
    mDrawPos = mPos;
    mHatTarget = mPos;
}

void Ball::HoldIn(PhysObj* holder, int steps)
{
    if (steps > 0) {
        SetCollidableAndVisible(false);
        mHoldSteps = steps;
        mHolder = holder;
    } else if (holder != nullptr) {
        Teleport(holder->GetCenterX(), holder->GetCenterY());
    }
}

void Ball::SetRadius(float radius)
{
    mRadius = radius;
    UpdateBounds();
}

void Ball::MakeFireball()
{
    mFireball = true;
    mRadius = FireballRadius;
    UpdateBounds();
    StartFireballLoop();
}

void Ball::SetSpecialState(bool on, int delay)
{
    mElectrified = on;
    if (on) {
        mLightningDelay = delay;
        if (delay == 0)
            StartLightningLoop();
    } else {
        StopLightningLoop();
        mLightningDelay = 0;
    }
}

Ball* Ball::AttachHelperBall(bool create)
{
    mWearsHat = true;
    if (!create || mHat)
        return nullptr;
    mHat = new Ball(false, GetSerials());
    mHat->SetRadius(HatBallRadius);
    mHat->mIsHat = true;
    mHat->mFireball = true;
    mHat->mCollidable = false;
    const float side = mPos.x <= BoardCentreX ? mPos.x + HatSwoop : mPos.x - HatSwoop;
    mHatTarget = {side, mPos.y - HatSwoop};
    return mHat.Get();
}

void Ball::SetBounceMode(int mode)
{
    mBounceMode = mode;
}

void Ball::MoveByVelocity()
{
    OffsetBy(mVel.x, mVel.y);
}

void Ball::StartFireballLoop()
{
    StartLoop(mFireballLoop, Res::SOUND_FIREBALLLOOP, mSoundsOn);
}

void Ball::StopFireballLoop()
{
    StopLoop(mFireballLoop, FadesOf(*this));
}

void Ball::StartLightningLoop()
{
    StartLoop(mLightningLoop, Res::SOUND_LIGHTNING_LOOP, mSoundsOn);
}

void Ball::StopLightningLoop()
{
    StopLoop(mLightningLoop, FadesOf(*this));
}

void Ball::StopLoops(WorldSounds* fades)
{
    StopLoop(mFireballLoop, fades);
    StopLoop(mLightningLoop, fades);
}

bool Ball::CanCollideWith(const PhysObj& other) const
{
    if (mIsHat) {
        // mMoverTime counts a hat ball's steps.
        if (mMoverTime <= HatWaitSteps)
            return false;
        return other.mPegInfo && !other.mPegInfo->mHit && other.mCollidable;
    }
    if (mStatic)
        return other.mShapeKind == ShapeKindMovingBall && mCollidable && other.mCollidable;
    return mCollidable && other.mCollidable;
}

void Ball::StepSparks()
{
    if (mLightningDelay > 0) {
        --mLightningDelay;
        if (mLightningDelay == 0)
            StartLightningLoop();
    }
    if (mElectrified) {
        if (!mSparks)
            mSparks = std::make_unique<BallSparks>();
        mSparks->Update(true);
    } else if (mSparks) {
        mSparks->Update(false);
        if (mSparks->sparks.empty())
            mSparks.reset();
    }
}

void Ball::StuckTest()
{
    mStuckCounter = WrappingAdd(mStuckCounter, 1);
    if (mStuckCounter % StuckSampleSteps != 0)
        return;
    const int k = std::clamp(mStuckCounter / StuckSampleSteps, 1, 6);
    // The sixth sample has no slot of its own; the drawn position takes it
    // and is overwritten at the end of the step.
    Vector2& slot = k <= static_cast<int>(mStuckSamples.size()) ? mStuckSamples[k - 1] : mDrawPos;
    slot = mPos;
    bool nudged = mStuckNudged;
    mStuckNudged = false;
    for (int j = 0; j <= k - 2; ++j) {
        const Vector2 d = mPos - mStuckSamples[j];
        const float distanceSq = DotProduct(d, d);
        if (distanceSq >= StuckMovedSq) {
            mStuckCounter = 0;
            break;
        }
        if (distanceSq >= StuckCreepSq && !nudged) {
            mStuckCounter = WrappingAdd(mStuckCounter, -StuckNudge);
            nudged = true;
            mStuckNudged = true;
        }
    }
}

void Ball::Update()
{
    StepSparks();
    if (mIsHat) {
        mMoverTime = WrappingAdd(mMoverTime, 1);
        return;
    }
    if (mStatic) {
        mPrevPos = mPos;
        PhysObj::Update();
        mAdvanced = true;
        return;
    }

    PhysObj::Update();
    mStepsSinceCircle = WrappingAdd(mStepsSinceCircle, 1);
    mStepsSinceRoll = WrappingAdd(mStepsSinceRoll, 1);
    if (mSlideStrength != 0) {
        mSlideStrength = WrappingAdd(mSlideStrength, -1);
        if (mSlideStrength == 0)
            mSlideHits = 0;
    }

    if (mDragHeld) {
        mPrevPos = mPos;
        mStuckCounter = 0;
        mAdvanced = true;
        return;
    }
    StuckTest();
    mPrevPos = mPos;

    if (mHoldSteps > 0) {
        mStuckCounter = 0;
        --mHoldSteps;
        if (mHoldSteps > 0) {
            mAdvanced = true;
            return;
        }
        SetCollidableAndVisible(true);
        if (mHolder) {
            const RefPtr<PhysObj> holder = std::move(mHolder);
            Teleport(holder->GetCenterX(), holder->GetCenterY());
        }
    }

    mVel.y += mGravity;

    if (mWearsHat) {
        mHatTarget.y = std::min(mHatTarget.y, mPos.y + HatLift);
        mHatTarget = mHatTarget + (mPos - mHatTarget) * HatFollow;
        if (mHat)
            mHat->SetPos(mHatTarget.x, mHatTarget.y - HatBallAbove);
    }

    if (DotProduct(mVel, mVel) > MaxSpeed * MaxSpeed)
        mVel = NormalizeVector(mVel) * MaxSpeed;

    // The broad phase sees the whole path of the step.
    UpdateBounds();
    if (mVel.x < 0)
        mLeft += mVel.x;
    else
        mRight += mVel.x;
    if (mVel.y < 0)
        mTop += mVel.y;
    else
        mBottom += mVel.y;

    mAdvanced = false;
    mHitThisStep = false;
    mDrawPos = mPos;
}

void Ball::Interpolate(float fraction)
{
    PhysObj::Interpolate(fraction);
    if (!mStatic)
        mDrawPos = mPos * fraction + mPrevPos * (1 - fraction);
}

bool Ball::SweepCircle(const Vector2& p, const Vector2& v, float r, const Vector2& c, float rc, float& time,
                       Vector2& contact)
{
    const float reach = rc - ContactSkin + r;
    const Vector2 d = p - c;
    const float distanceSq = DotProduct(d, d);
    const float reachSq = reach * reach;
    if (distanceSq < reachSq) {
        contact = p;
        time = 0;
        return true;
    }
    const float a = DotProduct(v, v);
    const float b = 2 * DotProduct(d, v);
    const float k = distanceSq - reachSq;
    const float discriminant = b * b - 4 * a * k;
    if (discriminant < 0)
        return false;
    const float root = std::sqrt(discriminant);
    float tau = (-b - root) / (2 * a);
    if (tau < 0)
        tau = (-b + root) / (2 * a);
    // Also refuses the NaN of a ball at rest.
    if (!(tau >= 0 && tau < time))
        return false;
    time = tau;
    contact = p + v * tau;
    return true;
}

void Ball::CircleResponse(Ball& circle, ContactListener* listener)
{
    const Vector2 n = NormalizeVector(circle.mPos - mPos);
    mContactNormal = -n;
    const float bounce = ModeBounce(circle.mBouncy == 0 ? CircleBounce : circle.mBouncy, mBounceMode);
    const float roll = circle.mRolly == 0 ? CircleRoll : circle.mRolly;
    const float s = DotProduct(mVel - circle.mVel, n);
    float impulse = s * bounce;
    if (std::fabs(impulse) > roll)
        impulse = 2 * impulse;
    else
        mStepsSinceRoll = 0;
    mStepsSinceCircle = 0;
    mImpactSpeed = std::fabs(impulse);
    if (!(mFireball && circle.mPegInfo)) {
        // The circle's mass ratio of 1e12 / (1e12 + 1) rounds to 1 in single precision.
        mVel = mVel - n * impulse;
        const float overlap = (circle.mRadius + mRadius) - Length(mPos - circle.mPos);
        OffsetBy(-overlap * n.x, -overlap * n.y);
        if (circle.mBallStopReset)
            mStuckCounter = 0;
    }
    ReportContact(listener, *this, circle);
}

void Ball::SurfaceResponse(PhysObj& object, const Vector2& contact, const Vector2& normal, const Vector2& surfaceVel,
                           const Vector2& extraVel, ContactListener* listener)
{
    mContactNormal = normal;
    if (!(mFireball && object.mPegInfo)) {
        SetPos(contact.x, contact.y);
        float s = -DotProduct(normal, mVel - surfaceVel - extraVel);
        mImpactSpeed = s;
        if (s < 0)
            return;
        const float bounce = ModeBounce(object.mBouncy == 0 ? SurfaceBounce : object.mBouncy, mBounceMode);
        const float roll = object.mRolly == 0 ? SurfaceRoll : object.mRolly;
        if (std::fabs(normal.x) > SteepWallNormal)
            s = SteepWallFactor * s;
        mStepsSinceCircle = 0;
        if (s > roll) {
            const float along = DotProduct(mVel, normal);
            if (along < 0)
                mVel = (mVel - normal * (2 * along)) * bounce;
            const Vector2 push = (surfaceVel + extraVel) * (bounce + 1);
            if (DotProduct(normal, push) > 0)
                OffsetBy(push.x, push.y);
            mVel = mVel + push;
            if (object.mMaxBounceVel > 0 && Length(mVel) > object.mMaxBounceVel)
                mVel = NormalizeVector(mVel) * object.mMaxBounceVel;
        } else {
            mStepsSinceRoll = 0;
            const float extraAlong = DotProduct(normal, extraVel);
            const Vector2 lift = extraAlong > 0 ? normal * extraAlong : Vector2{};
            const Vector2 tangential = mVel - normal * DotProduct(mVel, normal);
            mVel = surfaceVel + tangential + lift;
        }
        if (object.mBallStopReset)
            mStuckCounter = 0;
    }
    ReportContact(listener, *this, object);
}

bool Ball::CollideBalls(Ball& a, Ball& b, ContactListener* listener)
{
    const Vector2 d = b.mPos - a.mPos;
    const float reach = a.mRadius + b.mRadius - ContactSkin;
    if (DotProduct(d, d) > reach * reach)
        return false;
    if (a.mStatic && b.mStatic)
        return true;
    if (a.mStatic || b.mStatic) {
        Ball& moving = a.mStatic ? b : a;
        moving.CircleResponse(a.mStatic ? a : b, listener);
        return true;
    }
    const Vector2 n = NormalizeVector(a.mPos - b.mPos);
    const float s = DotProduct(n, b.mVel - a.mVel);
    const float j = 2 * (BallBallRestitution * s);
    a.mImpactSpeed = std::fabs(j);
    b.mImpactSpeed = std::fabs(j);
    const float half = j / 2;
    a.mVel = a.mVel + n * half;
    b.mVel = b.mVel - n * half;
    const float overlap = (a.mRadius + b.mRadius) - Length(b.mPos - a.mPos);
    if (overlap > 0) {
        const float shift = overlap / 2;
        a.OffsetBy(n.x * shift, n.y * shift);
        b.OffsetBy(-n.x * shift, -n.y * shift);
    }
    ReportContact(listener, b, a);
    return true;
}

bool Ball::WouldHitObject(PhysObj& object, float timeLimit, float extraRadius)
{
    const float radius = mRadius + extraRadius;
    float time = timeLimit;
    Vector2 contact;
    if (object.mShapeKind == ShapeKindPolygon) {
        assert(dynamic_cast<Poly*>(&object) != nullptr);
        Vector2 normal;
        Vector2 edgeVel;
        Vector2 extraVel;
        // A test of its own, as a sweep's first pass: nothing left from another sweep decides it.
        bool slideStop = true;
        return PolyCollideBall(mPos, static_cast<Poly&>(object), mVel, radius, time, contact, normal, edgeVel,
                               extraVel, slideStop);
    }
    if (object.mShapeKind == ShapeKindStaticCircle) {
        assert(dynamic_cast<Ball*>(&object) != nullptr);
        const Ball& circle = static_cast<Ball&>(object);
        return SweepCircle(mPos, mVel, radius, circle.mPos, circle.mRadius, time, contact);
    }
    return false;
}

bool Ball::SweepBall(Ball& ball, std::vector<PhysObj*>& candidates, Vector2* firstContact,
                     ContactListener* listener)
{
    if (ball.mStatic || (!ball.mCollidable && !ball.mIsHat))
        return false;
    ball.mAdvanced = true;
    float remaining = 1;
    float limit = 1;
    bool touched = false;
    // Only the sweep's first stop of a ball sliding exactly along a wall counts.
    bool slideStop = true;
    for (int pass = 0; pass < MaxSweepPasses; ++pass) {
        std::size_t hitIndex = candidates.size();
        float hitTime = limit;
        Vector2 contact;
        Vector2 normal;
        Vector2 surfaceVel;
        Vector2 extraVel;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            PhysObj& object = *candidates[i];
            float time = hitTime;
            Vector2 c;
            Vector2 n;
            Vector2 w1;
            Vector2 w2;
            bool hit = false;
            switch (object.mShapeKind) {
            case ShapeKindLine:
                assert(dynamic_cast<Line*>(&object) != nullptr);
                hit = SweepLine(static_cast<Line&>(object), ball.mPos, ball.mVel, ball.mRadius, time, c, n, w1, true,
                                slideStop);
                break;
            case ShapeKindPolygon:
                assert(dynamic_cast<Poly*>(&object) != nullptr);
                hit = PolyCollideBall(ball.mPos, static_cast<Poly&>(object), ball.mVel, ball.mRadius, time, c, n, w1,
                                      w2, slideStop);
                break;
            case ShapeKindStaticCircle: {
                assert(dynamic_cast<Ball*>(&object) != nullptr);
                const Ball& circle = static_cast<Ball&>(object);
                hit = SweepCircle(ball.mPos, ball.mVel, ball.mRadius, circle.mPos, circle.mRadius, time, c);
                break;
            }
            default:
                break;
            }
            // An overlap reports time 0 whatever the limit it was given: equal
            // times keep the earlier candidate.
            if (!hit || !(time < hitTime))
                continue;
            hitIndex = i;
            hitTime = time;
            contact = c;
            normal = n;
            surfaceVel = w1;
            extraVel = w2;
        }

        if (hitIndex == candidates.size()) {
            ball.OffsetBy(ball.mVel.x * remaining, ball.mVel.y * remaining);
            return touched;
        }
        PhysObj& object = *candidates[hitIndex];
        if (ball.mFireball && object.mPegInfo) {
            // Passes through the peg: reported once, then out of this step's way.
            ReportContact(listener, ball, object);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(hitIndex));
            limit = remaining;
            continue;
        }
        ball.mHitThisStep = true;
        ball.mHasHit = true;
        if (firstContact != nullptr && !touched)
            *firstContact = contact;
        touched = true;
        if (object.mShapeKind == ShapeKindStaticCircle) {
            ball.SetPos(contact.x, contact.y);
            ball.CircleResponse(static_cast<Ball&>(object), listener);
        } else {
            ball.SurfaceResponse(object, contact, normal, surfaceVel, extraVel, listener);
        }
        ball.mDrawPos = ball.mPos;
        remaining -= hitTime;
        limit = remaining;
    }
    return touched;
}

void Ball::ResetForRead()
{
    mStepsSinceCircle = NeverSteps;
    mStepsSinceRoll = NeverSteps;
    mSpooky = false;
    mHoldSteps = 0;
    mSlideStrength = 0;
    mSlideHits = 0;
    mLastBrickHitTick = NoBrickHitTick;
    mHolder = nullptr;
    mHitThisStep = false;
    mTrackRestored = false;
    mImpactSpeed = 0;
}

void Ball::Sync(DataSync& sync)
{
    PhysObj::Sync(sync);
    const bool reading = sync.IsReading();
    const int version = sync.GetVersion();
    if (reading)
        ResetForRead();

    // Only moving balls store the rows after the radius; a static ball's
    // presence bits are written as 0 so that its stream stays self-consistent.
    const bool moving = !mStatic;
    bool noMover = !mMover;
    sync.SyncBool(mStatic);
    sync.SyncBool(noMover);
    const bool hasStepsSinceCircle = SyncPresence(sync, moving && mStepsSinceCircle < NeverSteps);
    sync.SyncBool(mSpooky);
    sync.SyncBool(mSoundsOn);
    const bool hasHoldSteps = SyncPresence(sync, moving && mHoldSteps != 0);
    const bool hasHolder = SyncPresence(sync, moving && static_cast<bool>(mHolder));
    sync.SyncBool(mFireball);
    sync.ResetBitPacking();
    if (reading)
        mShapeKind = mStatic ? ShapeKindStaticCircle : ShapeKindMovingBall;

    bool hasStepsSinceRoll = false;
    if (version >= StepsSinceRollVersion) {
        hasStepsSinceRoll = SyncPresence(sync, !mStatic && mStepsSinceRoll < NeverSteps);
        sync.ResetBitPacking();
    }

    if (noMover) {
        SyncVector(sync, mPos);
    } else if (reading) {
        if (!mMover)
            throw DataReaderException();
        mPos = {mMover->mPosX, mMover->mPosY};
    }
    sync.SyncFloat(mRadius);

    if (!mStatic) {
        SyncVector(sync, mPrevPos);
        SyncVector(sync, mVel);
        SyncVector(sync, mDrawPos);
        sync.SyncInt32(mStuckCounter);
        SyncVector(sync, mStuckSamples[0]);
        if (version >= MoreSamplesVersion) {
            for (std::size_t i = 1; i < mStuckSamples.size(); ++i)
                SyncVector(sync, mStuckSamples[i]);
        }

        bool hasSlideStrength = false;
        bool hasLastBrickHit = false;
        bool hasSlideHits = false;
        if (version >= FlagsCVersion) {
            sync.SyncBool(mStuckNudged);
            sync.SyncBool(mHasHit);
            hasSlideStrength = SyncPresence(sync, mSlideStrength != 0);
            hasLastBrickHit = SyncPresence(sync, mLastBrickHitTick != NoBrickHitTick);
            hasSlideHits = SyncPresence(sync, mSlideHits != 0);
            sync.SyncBool(mHitThisStep);
            sync.SyncBool(mTouchedFlipper);
            sync.SyncBool(mBurnedCover);
            sync.ResetBitPacking();
        }
        if (version >= BallIdVersion)
            sync.SyncInt32(mBallId);

        bool hasRim = false;
        if (version >= FlagsDVersion) {
            sync.SyncBool(mSpookyReturned);
            sync.SyncBool(mWearsHat);
            sync.SyncBool(mIsHat);
            hasRim = SyncPresence(sync, mRimFirstTick != 0);
            sync.SyncBool(mTouchedBumperHole);
            sync.SyncBool(mElectrified);
            sync.ResetBitPacking();
        }

        if (hasStepsSinceCircle)
            sync.SyncInt32(mStepsSinceCircle);
        if (hasStepsSinceRoll)
            sync.SyncInt32(mStepsSinceRoll);
        if (hasHoldSteps)
            sync.SyncInt32(mHoldSteps);
        if (hasHolder) {
            SyncPhysObjRef(sync, mHolder);
            // A holder that leads back to this ball would never be freed.
            if (reading && LinksReach(mHolder.Get(), this)) {
                mHolder = nullptr;
                throw DataReaderException();
            }
        }
        if (hasSlideStrength)
            sync.SyncInt32(mSlideStrength);
        if (hasLastBrickHit)
            sync.SyncInt32(mLastBrickHitTick);
        if (hasSlideHits)
            sync.SyncInt32(mSlideHits);
        if (hasRim) {
            sync.SyncInt32(mRimFirstTick);
            sync.SyncInt32(mRimCount);
            if (version >= RimPeakVersion)
                sync.SyncInt32(mRimPeakY);
        }
        // Streams before byte D know no hat.
        if (version >= FlagsDVersion && mWearsHat) {
            SyncClassRef<Ball>(
                mHat, sync, [&sync] { return new Ball(false, sync.GetSerials()); },
                [](Ball& hat, DataSync& s) { hat.Sync(s); });
            // A hat that leads back to this ball would never be freed.
            if (reading && mHat && LinksReach(mHat.Get(), this)) {
                mHat = nullptr;
                throw DataReaderException();
            }
        }
        if (version >= BounceModeVersion)
            sync.SyncInt32(mBounceMode);
        if (version >= WallCountVersion) {
            sync.SyncInt32(mWallFirstTick);
            sync.SyncInt32(mWallCount);
        }
    }

    if (reading) {
        UpdateBounds();
        mHatTarget = mPos;
        if (mFireball)
            StartFireballLoop();
        if (mElectrified)
            StartLightningLoop();
    }
}

bool Ball::EditProperty(const std::string& name, bool setting)
{
    // Moving balls take no motion path.
    if (!mStatic && StartsWith(name, "mover_"))
        return false;
    if (PhysObj::EditProperty(name, setting))
        return true;
    if (name == "ball_radius") {
        SyncFloatRange(mRadius, MinRadius, MaxRadius);
        if (setting)
            UpdateBounds();
        return true;
    }
    return false;
}

} // namespace Kova
