#include "game/match/MatchWheel.h"

#include "framework/core/Conversions.h"
#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "game/content/ModVal.h"
#include "game/content/PowerType.h"
#include "game/content/ResourceIds.h"
#include "game/match/Match.h"
#include "game/match/MatchPresentation.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/BoardRules.h"

#include <array>
#include <cmath>

namespace Kova {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;
// The quadrants' upper bounds: pi/4, 3pi/4, 5pi/4, 7pi/4.
constexpr std::array<float, 4> QuadrantBounds = {0.7853982f, 2.3561945f, 3.926991f, 5.4977875f};
// Half a segment, so that a segment is centred on its rim light.
constexpr float HalfSegment = 0.0872664675f;
constexpr float SlowStep = M(0.0008f);
constexpr int DelayRange = M(100);
constexpr int FastForwardPasses = 4;

// The segment after each divider, where the wheel ticks.
bool IsTickSegment(int segment)
{
    return segment % 10 == 6;
}

} // namespace

MatchWheel::MatchWheel(Match& match, MatchPresentation& presentation) : mMatch(match), mPresentation(presentation) {}

int MatchWheel::QuadrantOf(float angle)
{
    for (std::size_t q = 0; q < QuadrantBounds.size(); ++q)
        if (angle < QuadrantBounds[q])
            return static_cast<int>(q);
    return 0;
}

int MatchWheel::SegmentOf(float angle)
{
    const int steps = TruncSaturate<int>((angle + HalfSegment) * 20.0f / Pi);
    return ((steps % RimSegmentCount) + RimSegmentCount) % RimSegmentCount;
}

int MatchWheel::PrizeOfQuadrant(int quadrant)
{
    static constexpr std::array<int, QuadrantCount> Prizes = {2, 1, 0, 3};
    if (quadrant < 0 || quadrant >= QuadrantCount)
        return -1;
    return Prizes[static_cast<std::size_t>(quadrant)];
}

int MatchWheel::IconOfPower(int powerType)
{
    switch (powerType) {
    case PowerGuide:
        return 0;
    case PowerFlippers:
        return 4;
    case PowerMultiball:
        return 1;
    case PowerPyramid:
        return 2;
    case PowerSpaceBlast:
        return 3;
    case PowerSpookyBall:
        return 5;
    case PowerZenBall:
        return 8;
    case PowerFlowerPower:
        return 6;
    case PowerFireball:
        return 7;
    case PowerChainLightning:
        return 9;
    default:
        return 0;
    }
}

void MatchWheel::Start(Ball* ball, PhysObj* hit)
{
    mBall = ball;
    mHit = hit;
    mStopCounter = 0;
    mSegment = 0;
    mQuadrant = 0;
    mIcon = IconOfPower(mMatch.GetRules().PickRandomPower());
    mAngle = static_cast<float>(RandomNumber() % 360) * Pi / 180.0f;
    mSpeed = StartSpeed;
    mSlowDownDelay = static_cast<int>(RandomNumber() % DelayRange);
    mGlows.fill(0);
    mTickCounter = 0;
    mHold = HoldSteps;
    UpdateSegments();
}

void MatchWheel::UpdateSegments()
{
    mQuadrant = QuadrantOf(mAngle);
    if (mStopCounter == 0) {
        mSegment = SegmentOf(mAngle);
        mGlows[static_cast<std::size_t>(mSegment)] = GlowLit;
        return;
    }
    mGlows.fill(0);
    if ((mStopCounter / BlinkPeriod) % 2 == 0)
        return;
    // The quadrant's ten segments and the dividers at both of its ends.
    for (int s = mQuadrant * 10 - 5; s <= mQuadrant * 10 + 5; ++s)
        mGlows[static_cast<std::size_t>((s + RimSegmentCount) % RimSegmentCount)] = GlowLit;
}

void MatchWheel::SpinStep()
{
    const bool held = mHold > 0;
    if (held)
        --mHold;
    else
        mAngle -= mSpeed;
    const int before = mSegment;
    UpdateSegments();
    if (mAngle > TwoPi)
        mAngle -= TwoPi;
    else if (mAngle < 0)
        mAngle += TwoPi;
    if (held)
        return;
    if (mSlowDownDelay > 0)
        --mSlowDownDelay;
    const bool slowing = mSlowDownDelay == 0;
    if (IsDivider(mSegment)) {
        // The wheel never comes to rest between two quadrants.
    } else if (IsTickSegment(mSegment) && mSegment != before) {
        mMatch.GetSounds().PlaySound(0, 1, Res::SOUND_DING, 0.0f, -1.0f);
        mTickCounter = (mTickCounter + 1) % 4;
        if (slowing)
            mSpeed -= 2 * SlowStep;
    } else if (slowing) {
        mSpeed -= SlowStep;
    }
    if (mSpeed <= 0)
        StopSpin();
}

void MatchWheel::StopSpin()
{
    mMatch.GetRules().GrantSpinBonus(PrizeOfQuadrant(mQuadrant));
    mSpeed = 0;
    mStopCounter = 1;
}

void MatchWheel::FinishSpin()
{
    while (mStopCounter == 0 && mSpeed > 0)
        SpinStep();
    mGlows.fill(0);
}

void MatchWheel::UpdateSpin(bool fastForward)
{
    if (mMatch.GetDialogs().pauseCount > 0)
        return;
    const int passes = fastForward ? FastForwardPasses : 1;
    for (int pass = 0; pass < passes; ++pass) {
        mPresentation.SlotMachineStepped();
        for (int& glow : mGlows)
            if (glow > 0)
                --glow;
        if (mStopCounter == 0) {
            SpinStep();
            continue;
        }
        ++mStopCounter;
        if (mStopCounter == SlideAwayAt)
            mPresentation.SlotMachineSlidesAway();
        if (mStopCounter > PutAwayAfter) {
            const RefPtr<Ball> ball = std::move(mBall);
            const RefPtr<PhysObj> hit = std::move(mHit);
            mMatch.CloseSlotMachine();
            if (ball && hit)
                mMatch.GetRules().AwardLuckySpinPrize(*ball, *hit);
            return;
        }
        UpdateSegments();
    }
}

bool MatchWheel::IsQuadrantLit() const
{
    if (mStopCounter == 0)
        return mHold == 0;
    return (mStopCounter / BlinkPeriod) % 2 == 1;
}

void MatchWheel::Sync(DataSync& sync)
{
    sync.SyncInt32(mQuadrant);
    sync.SyncInt32(mStopCounter);
    RefPtr<PhysObj> ball(mBall.Get());
    SyncPhysObjRef(sync, ball);
    SyncPhysObjRef(sync, mHit);
    if (sync.IsReading()) {
        if (ball && ball->mShapeKind != ShapeKindMovingBall)
            throw DataReaderException("The lucky spin's ball is not a ball.");
        mBall = static_cast<Ball*>(ball.Get());
    }
    sync.SyncFloat(mAngle);
    sync.SyncFloat(mSpeed);
    sync.SyncInt32(mSegment);
    if (sync.IsReading()) {
        if (!std::isfinite(mAngle) || !std::isfinite(mSpeed))
            throw DataReaderException("The lucky spin's wheel turns by no number.");
        if (mQuadrant < 0 || mQuadrant >= QuadrantCount || mSegment < 0 || mSegment >= RimSegmentCount)
            throw DataReaderException("The lucky spin's wheel points outside its rim.");
    }
    for (int& glow : mGlows)
        sync.SyncInt32(glow);
    sync.SyncInt32(mTickCounter);
    sync.SyncInt32(mIcon);
    sync.SyncInt32(mSlowDownDelay);
    sync.SyncInt32(mHold);
}

} // namespace Kova
