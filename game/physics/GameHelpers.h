#pragma once
// Free helpers the board, the objects, the rules and the dialogs share.

namespace Kova {

class Board;
class EffectMgr;
class ImageMgr;
class PhysObj;
class SoundMgr;

// In [-1.0, 0.998] in steps of 0.002, from the framework's generator.
float RandomSigned();
// The same for a given generator value.
float RandomSignedFrom(int generatorValue);

// The largest aim angle in degrees from straight down.
float GetMaxAimAngle();

inline constexpr int CharacterSlotCount = 12;
// Presentation slot -> character manager id, and back; 0 outside 0..11.
int GetCharacterOrder(int slot);
int GetCharacterSlot(int id);

// The game-wide board and image cache; null until the game application sets them.
Board* GetCurrentBoard();
void SetCurrentBoard(Board* board);
ImageMgr* GetImageMgr();
void SetImageMgr(ImageMgr* imageMgr);
// Window coordinates to board coordinates: less the corner of the current
// board's play field (75, 40); unchanged without a board.
int ToBoardX(int x);
int ToBoardY(int y);
// The widget manager's last mouse position in board coordinates.
int GetMouseBoardX();
int GetMouseBoardY();

// The current board's sound queue (balls fade their loop sounds out through
// it); without a board, the queue set here (null by default).
SoundMgr* GetBoardSoundMgr();
void SetBoardSoundMgr(SoundMgr* soundMgr);
// The current board's effects; null without one.
EffectMgr* GetBoardEffectMgr();

} // namespace Kova
