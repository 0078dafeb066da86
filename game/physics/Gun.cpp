#include "game/physics/Gun.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/app/ResourceIds.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Line.h"

#include <algorithm>
#include <cmath>

namespace Kova {

bool gSlowMotionStep = false;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr float HalfPi = Pi / 2;
// The quarter turn by which a turning barrel pushes its ball sideways.
constexpr float PushQuarterTurn = 1.5708f;
constexpr int EdgeCount = 3;
// Steps between the lightning start sound and the charged ball's loop.
constexpr int ChargeLoopDelay = 40;
constexpr float MinBounceChange = 0.0001f;

// The contact reporter of FindFirstUnlitPeg: the last unhit, visible peg
// that the test ball touched.
PhysObj* gUnlitPegRecord = nullptr;

void RecordUnlitPeg(PhysObj* /*a*/, PhysObj* b)
{
    if (b && b->mPegInfo && !b->mPegInfo->mHit && b->mVisible)
        gUnlitPegRecord = b;
}

bool HasRunningMover(const PhysObj& object)
{
    return object.mMover && object.mMoving;
}

} // namespace

namespace {

// Whole turns come off one at a time (no lower reduction). An angle far
// beyond any aim, or an infinite one from a damaged stream, takes one
// remainder instead of a loop that would not end.
float ReduceTurns(float a)
{
    constexpr float LoopLimit = 1000 * TwoPi;
    if (!(a <= LoopLimit))
        return a > LoopLimit ? WrapRadians(a) : a;
    while (a > TwoPi)
        a -= TwoPi;
    return a;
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

Gun::Gun(Board* board) : mBoard(board)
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
    mLoadedBall = nullptr;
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
            RefPtr<Line> edge(new Line());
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

    if (!gSlowMotionStep)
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
    // todo: while the rules aim, ComputeAimGuide; end the after-shot guide
    // (mLastShotSpeed := 0) outside the ball-in-play state or 150 steps into it
}

void Gun::Interpolate(float fraction)
{
    Poly::Interpolate(fraction);
    TrackSteadiness();
}

void Gun::LoadBall(Ball* ball)
{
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

RefPtr<Ball> Gun::MakeTestBall() const
{
    RefPtr<Ball> test(new Ball(false));
    test->mSoundsOn = false;
    test->mCollidesWithBalls = false;
    test->SetRadius(mLoadedBall ? mLoadedBall->mRadius : StandardBallRadius);
    test->Teleport(mHoldX, mHoldY);
    test->SetVelocity(CosF(mBarrelAngle) * mShotSpeed, -SinF(mBarrelAngle) * mShotSpeed);
    return test;
}

void Gun::ComputeAimGuide()
{
    mGuidePoints.clear();
    mFirstHitStep = mCaptureStep = -1;
    if (!mCollisionMgr)
        return;
    CollisionMgr& mgr = *mCollisionMgr;
    RefPtr<Ball> test = MakeTestBall();
    const int steps = mZenGuide ? ZenGuideSteps : GuideSteps;
    mgr.mTestBallCaptured = false;
    mgr.mSkipPegs = mLoadedBall && mLoadedBall->PassesThroughPegs();
    if (mgr.mSkipPegs)
        test->mFireball = true;
    gContactReporter = nullptr;
    mgr.GatherNearby(*test);
    mFirstHitMoving = false;

    int hits = 0;
    int extra = 0;
    for (int i = 0; i < steps; ++i) {
        test->Update();
        Vector2 contact;
        if (mgr.CollideTestBall(*test, &contact)) {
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
        if (mCaptureStep == -1 && mgr.mTestBallCaptured)
            mCaptureStep = i;
        if (hits > 1 || test->mPos.y > GuideDepthLimit)
            break;
        mGuidePoints.push_back(test->mPos);
        if (extra > 0 && --extra == 0)
            break;
    }
    mGuideUncaptured = !mgr.mTestBallCaptured;
    mgr.mSkipPegs = false;
}

PhysObj* Gun::FindFirstUnlitPeg()
{
    if (!mCollisionMgr)
        return nullptr;
    CollisionMgr& mgr = *mCollisionMgr;
    RefPtr<Ball> test = MakeTestBall();
    mgr.mTestBallCaptured = false;
    gUnlitPegRecord = nullptr;
    gContactReporter = &RecordUnlitPeg;
    mgr.GatherNearby(*test);
    PhysObj* found = nullptr;
    for (int i = 0; i < UnlitPegSearchSteps && !found; ++i) {
        test->Update();
        mgr.CollideTestBall(*test, nullptr);
        found = gUnlitPegRecord;
    }
    gContactReporter = nullptr;
    gUnlitPegRecord = nullptr;
    return found;
}

void Gun::DrawGuide(Graphics& /*g*/, bool /*show*/)
{
    // todo: drawing (guide arc dots, hit image, ghost balls and the long guide's ribbon)
}

void Gun::DrawGuideArc(Graphics& /*g*/, float /*x0*/, float /*y0*/, float /*angle*/, float /*speed*/,
                       int /*firstHit*/, int /*end*/, int /*start*/, bool /*complete*/)
{
    // todo: drawing
}

void Gun::DrawGuideRibbon(Graphics& /*g*/)
{
    // todo: drawing
}

void Gun::Sync(DataSync& sync)
{
    SyncPolygon(sync, false);
    if (sync.IsReading()) {
        mTick = 0;
        mLastShotAngle = mLastShotX = mLastShotY = mLastShotSpeed = 0;
    }
    bool hasTick = mTick != 0;
    bool hasLastShot = mLastShotSpeed != 0;
    sync.SyncBool(hasTick);
    sync.SyncBool(mSuperGuide);
    sync.SyncBool(hasLastShot);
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
        mLoadedBall, sync, [] { return new Ball(false); }, [](Ball& ball, DataSync& s) { ball.Sync(s); });
    if (sync.IsReading()) {
        UpdateShape();
        mTargetAngle = mBarrelAngle;
    }
}

} // namespace Kova
