#pragma once
// The application's current board, and window coordinates turned into its
// play field's.

namespace Kova {

class Board;

// Null outside a game, until the game application sets one.
Board* GetCurrentBoard();
void SetCurrentBoard(Board* board);
// Window coordinates to board coordinates: less the corner of the current
// board's play field (75, 40); unchanged without a board.
int ToBoardX(int x);
int ToBoardY(int y);
// The widget manager's last mouse position in board coordinates.
int GetMouseBoardX();
int GetMouseBoardY();

} // namespace Kova
