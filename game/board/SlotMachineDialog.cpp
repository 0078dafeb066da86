#include "game/board/SlotMachineDialog.h"

#include "framework/core/MersenneTwister.h"
#include "game/board/Board.h"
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
