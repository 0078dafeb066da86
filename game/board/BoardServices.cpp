// What the board offers its rules beyond its game flow, and the answers the
// objects' drawing reads from the current board.

#include "game/board/Board.h"

#include "game/rules/BoardRules.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/GameHelpers.h"

namespace Kova {

bool Board::ShowStageDialog(bool /*slideIn*/)
{
    return false;
}

bool Board::ShowCharacterDialog(bool /*slideIn*/)
{
    return false;
}

void Board::InstallDrawQueries()
{
    gGameDrawQueries.boardTick = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr ? board->mBoardUpdateCount : 0;
    };
    gGameDrawQueries.inFeverFinale = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr && board->GetRules().mFever;
    };
    gGameDrawQueries.isDuel = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr && board->GetRules().mDuel;
    };
}

} // namespace Kova
