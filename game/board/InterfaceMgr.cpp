#include "game/board/InterfaceMgr.h"

#include "game/board/Board.h"
#include "game/rules/BoardRules.h"

#include <algorithm>

namespace Kova {

void InterfaceMgr::Reset()
{
    mBallCount = mBallsMoving = mBallDropTicks = 0;
    mShownScores[0] = mShownScores[1] = 0;
    mRollupHold = mMultiplierFlashTicks = mShotMeterScore = 0;
    mFeverMeterChase = false;
    mFeverMeterFlashTicks = 0;
}

void InterfaceMgr::Update()
{
    if (mMultiplierFlashTicks > 0)
        --mMultiplierFlashTicks;
    if (mFeverMeterFlashTicks > 0)
        --mFeverMeterFlashTicks;
    if (mBallDropTicks > 0)
        --mBallDropTicks;
    if (mRollupHold > 0) {
        --mRollupHold;
        return;
    }
    // todo: the roll-up's pace; the shown scores catch up at once
    FinishScoreRollup();
}

void InterfaceMgr::FadePanelHighlight(int panel, bool hovered)
{
    constexpr float Step = 0.03f;
    float& highlight = mPanelHighlights[panel == 0 ? 0 : 1];
    highlight = std::clamp(highlight + (hovered ? Step : -Step), 0.0f, 1.0f);
}

void InterfaceMgr::SetBallCount(int n)
{
    mBallCount = std::max(n, 0);
    mBallsMoving = 0;
}

void InterfaceMgr::AddBallsToCounter(int n, bool /*instant*/)
{
    mBallCount = std::max(mBallCount + n, 0);
}

void InterfaceMgr::DropNextBall()
{
    if (mBallCount > 0)
        --mBallCount;
    mBallDropTicks = BallDropTicks;
}

bool InterfaceMgr::IsScoreRollupDone() const
{
    const BoardRules& rules = mBoard.GetRules();
    return mShownScores[0] == rules.mScores[0] && mShownScores[1] == rules.mScores[1];
}

void InterfaceMgr::FinishScoreRollup()
{
    const BoardRules& rules = mBoard.GetRules();
    mShownScores[0] = rules.mScores[0];
    mShownScores[1] = rules.mScores[1];
}

void InterfaceMgr::HoldScoreRollup(int ticks)
{
    mRollupHold = std::max(mRollupHold, ticks);
}

} // namespace Kova
