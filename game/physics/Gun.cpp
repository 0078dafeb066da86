#include "game/physics/Gun.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/content/ResourceIds.h"
#include "game/physics/CollisionMgr.h"
#include "game/presentation/DrawHelpers.h"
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

void Gun::DrawGuide(Graphics& g, bool show)
{
    const int t = mHost != nullptr ? mHost->GetGuideRevealCounter() : 0;
    const int length = GetGuideLength();
    if (show && t > GuideRevealHidden) {
        const int end = std::min(4 * t - 40, length);
        DrawGuideArc(g, mHoldX, mHoldY, mBarrelAngle, mShotSpeed, mFirstHitStep, end, 2, end >= length);
    } else if (show && t == 0) {
        DrawGuideArc(g, mHoldX, mHoldY, mBarrelAngle, mShotSpeed, mFirstHitStep, length, 2, true);
    }
    if (!mSuperGuide || t != 0)
        return;
    // The last shot's arc fades from its start behind the travelling ball.
    if (mHost != nullptr) {
        const int steps = mHost->GetShotPhaseSteps();
        if (mHost->GetShotPhase() == LauncherHost::ShotPhase::BallInPlay && steps < 106 && mGuideUncaptured &&
            mLastShotSpeed != 0) {
            const int start = std::max(0, steps - 6);
            const bool hitWithin = mFirstHitStep >= 0 && mFirstHitStep < length;
            const int end = hitWithin ? mFirstHitStep : length;
            if (start < end)
                DrawGuideArc(g, mLastShotX, mLastShotY, mLastShotAngle, mLastShotSpeed, mFirstHitStep, end, start,
                             !hitWithin);
        }
    }
    DrawGuideRibbon(g);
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

void Gun::DrawGuideArc(Graphics& g, float x0, float y0, float angle, float speed, int firstHit, int end, int start,
                       bool complete)
{
    std::uint32_t rgb = 0x109090;
    if (mFireballLoaded)
        rgb = 0x903010;
    else if (IsElectrifiedShot())
        rgb = 0x8C389A;
    else if (mZenGuide || (mHost != nullptr && mHost->IsZenThisShot()))
        rgb = 0xAAAA60;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color::FromRgbAlpha(rgb, 255));
    start = std::max(start, 1);

    const int simulated = static_cast<int>(mGuidePoints.size());
    const float gravity = GetGravity();
    const auto pointAt = [&](int k) {
        if (k >= 3 && k < simulated + 3)
            return mGuidePoints[static_cast<std::size_t>(k - 3)];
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
            const Vector2 hitPoint = firstHit < simulated ? mGuidePoints[static_cast<std::size_t>(firstHit)] : point;
            if (mSuperGuide && simulated > 0) {
                const double turn = 3 * Pi / 2 - mFirstHitAngle;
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

void Gun::DrawGuideRibbon(Graphics& g)
{
    const int count = static_cast<int>(mGuidePoints.size());
    if (count == 0 || mHost == nullptr)
        return;
    using Phase = LauncherHost::ShotPhase;
    const Phase phase = mHost->GetShotPhase();
    const int steps = mHost->GetShotPhaseSteps();
    const int length = GetGuideLength();
    const int firstHit = mFirstHitStep < 0 ? length + 1 : std::clamp(mFirstHitStep, 1, length + 1);
    int first = 0;
    if (phase == Phase::Aiming || phase == Phase::ZenSearch) {
        first = firstHit;
    } else if (phase == Phase::BallInPlay) {
        if (!mGuideUncaptured || mLastShotSpeed == 0)
            return;
        first = std::max(firstHit, steps - 10);
    } else {
        return;
    }
    if (first >= count)
        return;

    Color color = Color::FromRgbAlpha(0x208888, 255);
    if (mFireballLoaded) {
        color = Color::FromRgbAlpha(0xAA4020, 255);
    } else if (mZenGuide) {
        if (phase == Phase::BallInPlay && steps > 10)
            return;
        color = Color::FromRgbAlpha(0xFFFF60, 255);
    } else if (const float zoom = GetBoardZoom(); zoom != 0) {
        color.alpha = std::max(0, static_cast<int>(255 - 500 * zoom));
    }

    g.PushState();
    g.SetColorizeImages(true);
    g.SetDrawMode(DrawMode::Additive);
    g.SetColor(color);
    if (IsDrawing3D()) {
        // A strip of quads across the path, narrowing over the last five points.
        Image* texture = Res::IMAGE_GUIDERECT2;
        Vector2 previous = mGuidePoints[static_cast<std::size_t>(first)];
        Vector2 previousOffset;
        for (int k = first; k < count; ++k) {
            const Vector2 point = mGuidePoints[static_cast<std::size_t>(k)];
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
            const Vector2& point = mGuidePoints[static_cast<std::size_t>(k)];
            g.DrawImageF(dot, point.x - 1, point.y - 1);
        }
    }
    g.PopState();
    g.SetDrawMode(DrawMode::Normal);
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
