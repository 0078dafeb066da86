#pragma once
// The board's private state opened to tests that set up a state the real
// routines would take many updates to reach. Production code never includes it.

#include "game/board/Board.h"

namespace Kova {

struct BoardTestSeam {
    static Board::Links& LinksOf(Board& board) { return board.mLinks; }
    static Board::View& ViewOf(Board& board) { return board.mView; }
    static Board::TitleCard& TitleCardOf(Board& board) { return board.mTitleCard; }
    static Board::Stepping& SteppingOf(Board& board) { return board.mStepping; }
    static Board::Flow& FlowOf(Board& board) { return board.mFlow; }
    static Board::Replay& ReplayOf(Board& board) { return board.mReplay; }
    static Board::Help& HelpOf(Board& board) { return board.mHelp; }
    static Board::InputFilter& InputFilterOf(Board& board) { return board.mInputFilter; }
    static ObjDrawer*& ObjDrawerOf(Board& board) { return board.mObjDrawer; }
};

} // namespace Kova
