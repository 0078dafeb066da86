#include "game/physics/Hole.h"

#include "framework/core/Conversions.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Poly.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Kova {

namespace {

// The score flash alternates lit and dark every this many steps, lit first.
constexpr int FlashPhaseSteps = 15;

} // namespace

Hole::Hole(SerialCounter* serials) : CenteredBox(serials)
{
    mShapeKind = ShapeKindHole;
    SetSize(100, 20);
}

Hole::~Hole() = default;

int Hole::GetType() const
{
    return PhysObjTypeHole;
}

void Hole::SetVelocity(float vx, float vy)
{
    mVelocity = {vx, vy};
}

void Hole::Update()
{
    PhysObj::Update();
    if (mFlashSteps != 0)
        --mFlashSteps;
}

bool Hole::CaptureTest(Hole& hole, Ball& ball, ContactListener* listener)
{
    const float halfWidth = static_cast<float>(hole.mWidth) * 0.5f;
    const float halfHeight = static_cast<float>(hole.mHeight) * 0.5f;
    const float bx = ball.mPos.x;
    const float by = ball.mPos.y;
    if (bx < hole.mCenterX - halfWidth || bx > hole.mCenterX + halfWidth || by < hole.mCenterY - halfHeight ||
        by > hole.mCenterY + halfHeight)
        return false;
    if (hole.mCircular) {
        const double dx = bx - hole.mCenterX;
        const double dy = by - hole.mCenterY;
        const double hw = halfWidth;
        const double hh = halfHeight;
        const float q = static_cast<float>(dy * dy / (hh * hh) + dx * dx / (hw * hw));
        if (q > 1)
            return false;
    }
    if (listener != nullptr) {
        listener->OnContact(ball, hole);
        hole.mFlashSteps = FlashLength;
    }
    return true;
}

bool Hole::IsLit() const
{
    return mFlashSteps > 0 && (mFlashSteps / FlashPhaseSteps) % 2 == 0;
}

void Hole::Sync(DataSync& sync)
{
    PhysObj::Sync(sync);
    const bool reading = sync.IsReading();
    if (reading) {
        mFlashSteps = 0;
        mScore = 0;
        mOutDelay = 0;
        mLinked = nullptr;
    }

    bool unused = false;
    sync.SyncBool(mCircular);
    const bool hasFlash = SyncPresence(sync, mFlashSteps != 0);
    const bool hasCenter = SyncPresence(sync, !mMover);
    const bool hasScore = SyncPresence(sync, mScore != 0);
    const bool hasLinked = SyncPresence(sync, static_cast<bool>(mLinked));
    const bool hasOutDelay = SyncPresence(sync, mOutDelay != 0);
    const bool hasVelocity = SyncPresence(sync, mVelocity.x != 0 || mVelocity.y != 0);
    sync.SyncBool(unused);
    sync.ResetBitPacking();

    sync.SyncInt32(mWidth);
    sync.SyncInt32(mHeight);
    if (hasFlash)
        sync.SyncIntAsUInt16(mFlashSteps);
    if (hasScore)
        sync.SyncInt32(mScore);
    if (hasOutDelay)
        sync.SyncInt32(mOutDelay);
    if (hasLinked) {
        SyncPhysObjRef(sync, mLinked);
        // A link that leads back to this hole would never be freed.
        if (reading && LinksReach(mLinked.Get(), this)) {
            mLinked = nullptr;
            throw DataReaderException();
        }
    }
    if (hasCenter) {
        sync.SyncFloat(mCenterX);
        sync.SyncFloat(mCenterY);
    } else if (reading && mMover) {
        mCenterX = mMover->mPosX;
        mCenterY = mMover->mPosY;
    }
    if (hasVelocity) {
        sync.SyncFloat(mVelocity.x);
        sync.SyncFloat(mVelocity.y);
    } else if (reading) {
        mVelocity = {};
    }
    // Stored sizes obey the properties' limits, so the capture area stays finite.
    if (reading)
        SetSize(std::clamp(mWidth, MinSize, MaxSize), std::clamp(mHeight, MinSize, MaxSize));
}

bool Hole::EditProperty(const std::string& name, bool setting)
{
    if (CenteredBox::EditProperty(name, setting))
        return true;
    if (name == "hole_circular")
        return SyncBool(mCircular);
    if (name == "hole_score")
        return SyncInt(mScore);
    if (name == "hole_outdelay")
        return SyncInt(mOutDelay);
    return false;
}

} // namespace Kova
