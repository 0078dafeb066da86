#include "game/rules/LightningRod.h"

namespace Kova {

LightningRod::LightningRod(LogicMgr& logic) : mLogic(logic)
{
    // todo: the spark cloud (drawn at scale 0.8)
    Reset();
}

void LightningRod::Reset()
{
    mState = 0;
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

} // namespace Kova
