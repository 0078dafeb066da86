// The rules made for a real board.

#include "game/board/LogicBoardLink.h"

#include "game/content/ResourceIds.h"
#include "game/rules/AIBall.h"
#include "game/rules/LogicMgr.h"

namespace Kova {

int SoundIdOfResource(int manifestId)
{
    if (manifestId < 0 || manifestId >= ResourceIdCount)
        return -1;
    return static_cast<int>(GetResourceById(manifestId));
}

LogicMgr::LogicMgr(Board& board) : LogicMgr(std::make_unique<BoardLink>(board)) {}

// The search takes the skill from the rules it is given.
void BoardLink::StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride, int /*skill*/,
                                int stepsPerTick, int fireLead)
{
    AIMgr& search = *mBoard.mMatch.search;
    search.mStepsPerTick = stepsPerTick;
    search.mFireLead = fireLead;
    search.StartShotSearch(rules, angle, mode, leadOverride);
}

bool BoardLink::GetSearchResult(bool best, int& orangesLeft, int& shotScore, int& pegPoints) const
{
    const AIMgr& search = *mBoard.mMatch.search;
    const AIBall* ball = best ? search.mBest.Get() : search.mCentreBall.Get();
    if (ball == nullptr)
        return false;
    orangesLeft = ball->mOrangesLeft;
    shotScore = ball->mScore;
    pegPoints = ball->mPegPoints;
    return true;
}

} // namespace Kova
