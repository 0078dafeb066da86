#include "game/physics/PegInfo.h"

#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/physics/PhysObj.h"
#include "game/physics/Poly.h"
#include "game/physics/BallSparks.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <array>
#include <climits>

namespace Kova {

PegInfo::PegInfo() = default;

PegInfo::~PegInfo() = default;

bool PegInfo::EditProperty(const std::string& name, bool)
{
    if (name == "peg_type")
        return SyncInt(mPegType);
    if (name == "peg_variable")
        return SyncBool(mVariable);
    if (name == "peg_crumble")
        return SyncBool(mCrumble);
    return false;
}

void PegInfo::SetHitState(bool hit)
{
    mHit = hit;
    mHitSteps = hit ? 1 : 0;
}

void PegInfo::StartHighlight(int kind)
{
    mHighlightSteps = 1;
    mHighlightKind = kind;
}

void PegInfo::StartAimHighlight(int n)
{
    mHighlightSteps = n * AimHighlightCycle - 1;
    mHighlightKind = PegHighlightAim;
}

int PegInfo::AddTouch()
{
    if (mTouches < MaxTouches)
        ++mTouches;
    return mTouches;
}

void PegInfo::ResetTimers()
{
    mHitSteps = 0;
    mTouches = 0;
    mHighlightSteps = 0;
    mHighlightKind = PegHighlightHit;
    mGlow = 0;
    mGlowTarget = 0;
}

void PegInfo::Step(PhysObj& owner)
{
    if (mHitSteps != 0) {
        if (mHitSteps < INT_MAX) // streams may hold any count
            ++mHitSteps;
        if (mCrumble && mTouches >= MaxTouches && mTouches < CrumbledTouches) {
            ++mTouches;
            if (mTouches == CrumbledTouches)
                owner.SetCollidableAndVisible(false);
        }
    }

    if (mHighlightSteps != 0) {
        if (mHighlightKind == PegHighlightAim) {
            if (mHighlightSteps <= 1) {
                mHighlightKind = PegHighlightHit;
                mHighlightSteps = 0;
            } else {
                --mHighlightSteps;
            }
        } else if (mHighlightSteps >= HighlightLength) {
            mHighlightSteps = 0;
        } else {
            ++mHighlightSteps;
        }
    }

    if (mGlowTarget == SparkGlow) {
        if (!mSparks) {
            mSparks = std::make_unique<BallSparks>();
            mSparks->scale = 0.5f;
        }
        mSparks->Update(true);
    } else if (mSparks) {
        if (!mSparks->sparks.empty())
            mSparks->Update(false);
        if (mSparks->sparks.empty())
            mSparks.reset();
    }

    if (mGlow < mGlowTarget)
        mGlow = std::min({mGlow + GlowStep, mGlowTarget, 1.0f});
    else if (mGlow > mGlowTarget)
        mGlow = std::max({mGlow - GlowStep, mGlowTarget, 0.0f});
}

void PegInfo::Sync(DataSync& sync)
{
    if (sync.IsReading()) {
        mHitSteps = 0;
        mHighlightKind = PegHighlightHit;
        mHighlightSteps = 0;
        mTouches = 0;
    }
    sync.SyncIntAsUInt8(mPegType);
    sync.SyncBool(mHit);
    sync.SyncBool(mVariable);
    const bool hasHitSteps = SyncPresence(sync, mHitSteps != 0);
    sync.SyncBool(mCrumble);
    const bool hasHighlightSteps = SyncPresence(sync, mHighlightSteps != 0);
    const bool hasHighlightKind = SyncPresence(sync, mHighlightKind != 0);
    sync.SyncBool(mFlower);
    const bool hasTouches = SyncPresence(sync, mTouches != 0);
    sync.ResetBitPacking();
    if (hasHitSteps)
        sync.SyncInt32(mHitSteps);
    if (hasHighlightSteps)
        sync.SyncInt32(mHighlightSteps);
    if (hasHighlightKind)
        sync.SyncIntAsUInt8(mHighlightKind);
    if (hasTouches)
        sync.SyncIntAsUInt8(mTouches);
}

float PegInfo::AimPulse(int t)
{
    int r = t % AimHighlightCycle;
    if (r < 10)
        return 0.0f;
    r -= 10;
    if (r > 20)
        r = 40 - r;
    return static_cast<float>(r) / 20.0f;
}

} // namespace Kova
