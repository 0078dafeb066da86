#include "game/physics/Gun.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/content/ResourceIds.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/LauncherHost.h"
#include "game/physics/Line.h"
#include "game/physics/Turns.h"
#include "game/physics/World.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr float HalfPi = Pi / 2;
// The quarter turn by which a turning barrel pushes its ball sideways.
constexpr float PushQuarterTurn = 1.5708f;
constexpr int EdgeCount = 3;
// Steps between the lightning start sound and the charged ball's loop.
constexpr int ChargeLoopDelay = 40;
constexpr float MinBounceChange = 0.0001f;

// The listener of FindFirstUnlitPeg: the last unhit, visible peg that the
// test ball touched.
class UnlitPegRecord final : public ContactListener {
public:
    void OnContact(PhysObj& /*a*/, PhysObj& b) override
    {
        if (b.mPegInfo && !b.mPegInfo->mHit && b.mVisible)
            peg = &b;
    }

    PhysObj* peg = nullptr;
};

bool HasRunningMover(const PhysObj& object)
{
    return object.mMover && object.mMoving;
}

// A ball of the loaded ball's size at the barrel's mouth, leaving at the shot's speed.
void SetUpTestBall(const Gun& gun, Ball& test, float gravity)
{
    test.mSoundsOn = false;
    test.mGravity = gravity;
    test.mCollidesWithBalls = false;
    test.SetRadius(gun.mLoadedBall ? gun.mLoadedBall->mRadius : StandardBallRadius);
    test.Teleport(gun.mHoldX, gun.mHoldY);
    test.SetVelocity(CosF(gun.mBarrelAngle) * gun.mShotSpeed, -SinF(gun.mBarrelAngle) * gun.mShotSpeed);
}

} // namespace

float AngleDelta(float from, float to)
{
    from = ReduceTurns(from);
    to = ReduceTurns(to);
    float d = to - from;
    if (d > Pi)
        d -= TwoPi;
    return d;
}

int SignOf(float x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

Gun::Gun(SerialCounter* serials) : Poly(serials)
{
    UpdateShape();
}

Gun::~Gun() = default;

int Gun::GetType() const
{
    return PhysObjTypeGun;
}

void Gun::Reset()
{
    mShotSpeed = DefaultShotSpeed;
    DropLoadedBall();
    mGuidePoints.clear();
    mAimDeltas.clear();
    mBounceChange = NoBounceMeasure;
    mTick = 0;
    mSuperGuide = false;
    mFireballLoaded = false;
    mZenGuide = false;
    mMeasureBounce = true;
}

void Gun::UpdateShape()
{
    mConvex = true;
    mClosedLoop = true;
    if (mEdges.size() != EdgeCount) {
        mEdges.clear();
        mEdgeOffsets.clear();
        for (int i = 0; i < EdgeCount; ++i) {
            RefPtr<Line> edge(new Line(GetSerials()));
            edge->mOneSided = true;
            mEdges.push_back(edge);
            mEdgeOffsets.emplace_back();
        }
    }
    const float radius = mLoadedBall ? mLoadedBall->mRadius : StandardBallRadius;
    const float cx = mCenterX;
    const float cy = mCenterY;
    // Tip, the two base corners, the hold point.
    Vector2 points[4] = {
        {cx + mMuzzleLength, cy},
        {cx, cy - mBarrelHalfWidth},
        {cx, cy + mBarrelHalfWidth},
        {cx + mBallGap + radius, cy + 1},
    };
    for (Vector2& p : points) {
        p.x += mBarrelOffset;
        RotatePoint(p.x, p.y, cx, cy, mBarrelAngle);
    }
    for (int i = 0; i < EdgeCount; ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % EdgeCount];
        mEdges[i]->SetPoints(a.x, a.y, b.x, b.y);
        mEdgeOffsets[i] = {a.x - cx, a.y - cy};
    }
    mHoldX = points[3].x;
    mHoldY = points[3].y;
    if (mLoadedBall)
        mLoadedBall->Teleport(mHoldX, mHoldY);
    BoundsFromEdges();
}

bool Gun::SetAimAngle(float angle, bool now)
{
    if (angle == mBarrelAngle)
        return false;
    if (now) {
        mAimDeltas.clear();
        mBarrelAngle = mTargetAngle = angle;
        // No steady correction for the next shot.
        mSteadyTick = mTick - 1000;
        UpdateShape();
        return true;
    }
    if (angle == mTargetAngle)
        return true;
    const float d = AngleDelta(mBarrelAngle, angle);
    if (!mAimDeltas.empty() && SignOf(mAimDeltas.back().delta) == SignOf(d))
        mAimDeltas.clear();
    mAimDeltas.push_back({d, mTick});
    mTargetAngle = angle;
    return true;
}

float Gun::GetBoardZoom() const
{
    return mHost != nullptr ? mHost->GetZoom() : 0.0f;
}

float Gun::AverageAimRate()
{
    while (!mAimDeltas.empty() && mTick - mAimDeltas.front().tick > AimRateWindow)
        mAimDeltas.pop_front();
    if (mAimDeltas.empty())
        return 0;
    float sum = 0;
    for (const AimDelta& entry : mAimDeltas)
        sum += entry.delta;
    return sum / static_cast<float>(std::max(1, mTick - mAimDeltas.front().tick));
}

void Gun::TrackSteadiness()
{
    if (mBarrelAngle == mPrevAim) {
        // Counted no further than it matters, so an aim held for ever cannot overflow it.
        mSteadyCount = std::min(mSteadyCount + 1, SteadyChecks);
        if (mSteadyCount >= SteadyChecks) {
            mSteadyAim = mBarrelAngle;
            mSteadyTick = mTick;
        }
    } else {
        mSteadyCount = 0;
        mPrevAim = mBarrelAngle;
    }
}

void Gun::Update()
{
    Poly::Update();
    if (mLoadedBall)
        mLoadedBall->StepSparks();
    ++mTick;

    const Vector2 own = mEdges.empty() ? Vector2{} : mEdges[0]->mVelocity;
    const float rate = AverageAimRate();
    if (mLoadedBall) {
        const float side = mBarrelAngle + PushQuarterTurn;
        mLoadedBall->SetVelocity(own.x + CosF(side) * rate * 10, own.y - SinF(side) * rate * 10);
    }
    mAngularVelocity = rate;

    if (mWorld == nullptr || !mWorld->IsSlowMotionStep())
        TrackSteadiness();

    if (mBarrelAngle != mTargetAngle) {
        // The lower half-circle is continuous: angles below a quarter turn count a whole turn on.
        float target = mTargetAngle;
        float angle = mBarrelAngle;
        if (target < HalfPi)
            target += TwoPi;
        if (angle < HalfPi)
            angle += TwoPi;
        const float step = angle < target ? TurnStep : -TurnStep;
        const float turned = angle + step;
        if (step > 0 ? turned >= target : turned <= target)
            mBarrelAngle = mTargetAngle = WrapRadians(mTargetAngle);
        else
            mBarrelAngle += step;
        UpdateShape();
    }
    if (mHost != nullptr) {
        const LauncherHost::ShotPhase phase = mHost->GetShotPhase();
        if (phase == LauncherHost::ShotPhase::Aiming)
            ComputeAimGuide();
        // The after-shot guide ends with the shot or 150 steps into it.
        if (mLastShotSpeed != 0 &&
            (phase != LauncherHost::ShotPhase::BallInPlay || mHost->GetShotPhaseSteps() > AfterShotGuideSteps))
            mLastShotSpeed = 0;
    }
}

void Gun::Interpolate(float fraction)
{
    Poly::Interpolate(fraction);
    TrackSteadiness();
}

void Gun::DropLoadedBall()
{
    if (mLoadedBall)
        mLoadedBall->StopLoops(mWorld != nullptr ? mWorld->GetSounds() : nullptr);
    mLoadedBall = nullptr;
}

void Gun::LoadBall(Ball* ball)
{
    if (ball != mLoadedBall.Get())
        DropLoadedBall();
    mLoadedBall = ball;
    mFireballLoaded = false;
    UpdateShape();
}

void Gun::ChargeLoadedBall()
{
    if (!mLoadedBall)
        return;
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_LIGHTNING_START);
    mLoadedBall->SetSpecialState(true, ChargeLoopDelay);
}

void Gun::MakeLoadedFireball()
{
    if (!mLoadedBall)
        return;
    mLoadedBall->MakeFireball();
    mFireballLoaded = true;
    UpdateShape();
}

RefPtr<Ball> Gun::FireBall()
{
    if (!mLoadedBall)
        return nullptr;
    const float saved = mBarrelAngle;
    const int sinceSteady = mTick - mSteadyTick;
    if (sinceSteady >= 0 && sinceSteady <= SteadyGraceSteps) {
        mBarrelAngle = mSteadyAim;
        UpdateShape();
        if (mSuperGuide)
            ComputeAimGuide();
    }
    RefPtr<Ball> ball = std::move(mLoadedBall);
    mLastShotAngle = mBarrelAngle;
    mLastShotX = mHoldX;
    mLastShotY = mHoldY;
    mLastShotSpeed = mShotSpeed;
    ball->SetVelocity(CosF(mBarrelAngle) * mShotSpeed, -SinF(mBarrelAngle) * mShotSpeed);
    // The barrel shows the player's aim again.
    if (mBarrelAngle != saved) {
        mBarrelAngle = saved;
        UpdateShape();
    }
    return ball;
}

void Gun::SetSuperGuide(bool on)
{
    mSuperGuide = on;
    mGuidePoints.clear();
}

int Gun::GetGuideLength() const
{
    return mSuperGuide ? SuperGuideLength : GuideLength;
}

bool Gun::FirstHitBeyondGuide() const
{
    return (!mSuperGuide && mFirstHitStep < 0) || mFirstHitStep > GetGuideLength();
}

float Gun::GetGravity() const
{
    return mWorld != nullptr ? mWorld->GetGravity() : DefaultBallGravity;
}

RefPtr<Ball> Gun::MakeTestBall() const
{
    RefPtr<Ball> test(new Ball(false, GetSerials()));
    SetUpTestBall(*this, *test, GetGravity());
    return test;
}

void Gun::ComputeAimGuide()
{
    mGuidePoints.clear();
    mFirstHitStep = mCaptureStep = -1;
    if (mWorld == nullptr)
        return;
    const CollisionMgr& mgr = mWorld->GetCollisionMgr();
    // On the stack, as the guide is worked out every aiming sub-step: nothing
    // keeps a reference to it (no contact listener runs below).
    Ball testBall(false);
    SetUpTestBall(*this, testBall, GetGravity());
    Ball* const test = &testBall;
    const int steps = mZenGuide ? ZenGuideSteps : GuideSteps;
    mGuidePoints.reserve(static_cast<std::size_t>(steps)); // once: a longer guide later grows nothing
    const bool skipPegs = mLoadedBall && mLoadedBall->PassesThroughPegs();
    if (skipPegs)
        test->mFireball = true;
    mFirstHitMoving = false;

    int hits = 0;
    int extra = 0;
    bool captured = false;
    mWorld->Probe(*test, steps, skipPegs, nullptr, [&](const World::ProbeStep& step) {
        const int i = step.index;
        captured = step.captured;
        if (step.hit) {
            const Vector2& contact = step.contact;
            if (hits == 0) {
                mFirstHitStep = i;
                mFirstHitX = contact.x;
                mFirstHitY = contact.y;
                const bool moving = std::any_of(mgr.mGathered.begin(), mgr.mGathered.end(),
                                                [](const PhysObj* o) { return HasRunningMover(*o); });
                if (mMeasureBounce) {
                    const Vector2 d = NormalizeVector(test->mVel);
                    float change = 1;
                    if (mBounceChange < NoBounceMeasure) {
                        // Two unit vectors can meet at a hair above 1, outside acos.
                        const float q = std::min(1.0f, std::fabs(d.x * mBounceDirX + d.y * mBounceDirY));
                        change = std::clamp(static_cast<float>(std::acos(static_cast<double>(q))) / HalfPi,
                                            MinBounceChange, 1.0f);
                    }
                    mBounceChange = change;
                    mBounceDirX = d.x;
                    mBounceDirY = d.y;
                    mMeasureBounce = false;
                }
                mFirstHitAngle = Atan2F(test->mVel.y, test->mVel.x);
                if (moving) {
                    mFirstHitMoving = true;
                    if (extra == 0 || extra > MovingHitExtraSteps)
                        extra = MovingHitExtraSteps;
                }
            }
            ++hits;
            if (hits == 1 && extra == 0)
                extra = mSuperGuide ? SuperGuideExtraSteps : 1;
        }
        if (mCaptureStep == -1 && step.captured)
            mCaptureStep = i;
        if (hits > 1 || test->mPos.y > GuideDepthLimit)
            return false;
        mGuidePoints.push_back(test->mPos);
        return !(extra > 0 && --extra == 0);
    });
    mGuideUncaptured = !captured;
}

PhysObj* Gun::FindFirstUnlitPeg()
{
    if (mWorld == nullptr)
        return nullptr;
    RefPtr<Ball> test = MakeTestBall();
    UnlitPegRecord record;
    mWorld->Probe(*test, UnlitPegSearchSteps, false, &record,
                  [&](const World::ProbeStep&) { return record.peg == nullptr; });
    return record.peg;
}

bool Gun::IsElectrifiedShot() const
{
    if (mLoadedBall && mLoadedBall->mElectrified)
        return true;
    if (mWorld != nullptr)
        for (const RefPtr<Ball>& ball : mWorld->GetBalls())
            if (ball->mElectrified)
                return true;
    return false;
}

void Gun::Sync(DataSync& sync)
{
    SyncPolygon(sync, false);
    if (sync.IsReading()) {
        mTick = 0;
        mLastShotAngle = mLastShotX = mLastShotY = mLastShotSpeed = 0;
    }
    const bool hasTick = SyncPresence(sync, mTick != 0);
    sync.SyncBool(mSuperGuide);
    const bool hasLastShot = SyncPresence(sync, mLastShotSpeed != 0);
    sync.SyncBool(mGuideUncaptured);
    sync.SyncBool(mFireballLoaded);
    sync.SyncBool(mZenGuide);
    sync.ResetBitPacking();
    if (hasTick)
        sync.SyncInt32(mTick);
    if (hasLastShot) {
        sync.SyncFloat(mLastShotAngle);
        sync.SyncFloat(mLastShotX);
        sync.SyncFloat(mLastShotY);
        sync.SyncFloat(mLastShotSpeed);
    }
    sync.SyncFloat(mBarrelAngle);
    SyncClassRef<Ball>(
        mLoadedBall, sync, [&sync] { return new Ball(false, sync.GetSerials()); },
        [](Ball& ball, DataSync& s) { ball.Sync(s); });
    if (sync.IsReading()) {
        UpdateShape();
        mTargetAngle = mBarrelAngle;
    }
}

} // namespace Kova
