// The board's half of a level's end: the match records it, the board shows
// its result.

#include "game/board/Board.h"

#include "game/board/EndLevelDialog.h"

namespace Kova {

void Board::OnLevelEnd()
{
    ShowLevelResult(mMatch.EndLevel());
    mFlow.mLevelCompletePending = mEndLevelDialog->mCompletePending;
}

void Board::CommitLevelStats()
{
    mMatch.CommitLevelStats();
}

bool Board::HasTakenShots() const
{
    return mMatch.HasTakenShots();
}

} // namespace Kova
