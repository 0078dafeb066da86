#include "game/board/SlotMachineDialog.h"

#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PhysObj.h"
#include "game/rules/LogicMgr.h"

#include <array>

namespace Kova {

void SlotMachineDialog::Setup(Ball* ball, PhysObj* hit)
{
    mBall = ball;
    mHit = hit;
}

void SlotMachineDialog::UpdateSpin()
{
    if (IsSpinOpen())
        StopWheel(RandomNumber() % SegmentCount);
    else
        mBoard.HideSlotMachine();
}

void SlotMachineDialog::Sync(DataSync& sync)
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
    for (int& glow : mGlows)
        sync.SyncInt32(glow);
    sync.SyncInt32(mTickCounter);
    sync.SyncInt32(mIcon);
    sync.SyncInt32(mSlowDownDelay);
    sync.SyncInt32(mHold);
    sync.SyncInt32(mSlideTargetY);
    sync.SyncInt32(mSlideDirection);
    int x = mX;
    int y = mY;
    int width = mWidth;
    int height = mHeight;
    sync.SyncInt32(x);
    sync.SyncInt32(y);
    sync.SyncInt32(width);
    sync.SyncInt32(height);
    if (sync.IsReading())
        Resize(x, y, width, height);
}

int SlotMachineDialog::PrizeOfSegment(int segment)
{
    static constexpr std::array<int, SegmentCount> Prizes = {LogicMgr::SpinScoreTripler, LogicMgr::SpinMagicHat,
                                                             LogicMgr::SpinRandomPower, LogicMgr::SpinMagicHat2};
    if (segment < 0 || segment >= SegmentCount)
        return -1;
    return Prizes[static_cast<std::size_t>(segment)];
}

void SlotMachineDialog::StopWheel(int segment)
{
    if (!IsSpinOpen())
        return;
    // Closed before the prize acts, so that one spin pays once.
    const RefPtr<Ball> ball = mBall;
    const RefPtr<PhysObj> hit = mHit;
    mBall = nullptr;
    mHit = nullptr;
    mBoard.HideSlotMachine();
    mBoard.mMatch.rules->PayLuckySpin(PrizeOfSegment(segment), *ball, *hit);
}

} // namespace Kova
