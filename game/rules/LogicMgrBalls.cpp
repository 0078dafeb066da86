// The balls' sub-step bookkeeping while a shot runs: the track recorded for
// the instant replay (or restored from it) and the balls' trails, embers and
// slide streaks.

#include "game/rules/LogicMgr.h"

#include "game/physics/Ball.h"

#include <algorithm>
#include <vector>

namespace Kova {

bool LogicMgr::UpdateBalls()
{
    std::vector<RefPtr<Ball>>& balls = mBoard->GetBalls();
    if (balls.empty())
        return false;
    const int zen = mZenThisShot ? 1 : 0;
    if (mReplay) {
        while (!mBallTrack.empty() && mBallTrack.back().tick + zen < mStateSteps)
            mBallTrack.pop_back();
    }
    for (const RefPtr<Ball>& ball : balls) {
        if (mReplay) {
            for (auto it = mBallTrack.rbegin(); it != mBallTrack.rend() && it->tick + zen <= mStateSteps; ++it) {
                if (it->ballId == ball->mBallId) {
                    ball->SetPos(it->x, it->y);
                    ball->SetVelocity(it->vx, it->vy);
                    ball->mTrackRestored = true;
                    break;
                }
            }
        } else if (mBallTrack.size() < BallTrackCapacity) {
            mBallTrack.push_back({mStateSteps, ball->mBallId, ball->mPos.x, ball->mPos.y, ball->mVel.x, ball->mVel.y,
                                  false});
        }
        if (ball->mHoldSteps > 0)
            continue;
        if (ball->mRimCount > 0)
            ball->mRimPeakY = std::min(ball->mRimPeakY, static_cast<int>(ball->mPos.y));
        // todo: embers, trails and slide streaks (UpdateBallTrail)
    }
    CheckSpookyBalls();
    const Ball& first = *balls.front();
    if (first.mPos.x > 0 && first.mPos.x < 640 && first.mPos.y > 0 && first.mPos.y < 520) {
        mBallX = first.mPos.x;
        mBallY = first.mPos.y;
    }
    CheckStuckBalls();
    return true;
}

} // namespace Kova
