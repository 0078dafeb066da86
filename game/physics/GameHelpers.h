#pragma once
// Free helpers the board, the objects, the rules and the dialogs share.
// todo: ToBoardX, ToBoardY, GetMouseBoardX, GetMouseBoardY and the drawing shortcuts (rings, image in circle, circle image, screen frame)

namespace Kova {

class Board;
class ImageMgr;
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
// The current board's sound queue (balls fade their loop sounds out through
// it); null without one.
// todo: answer from the current board once the board exists
SoundMgr* GetBoardSoundMgr();
void SetBoardSoundMgr(SoundMgr* soundMgr);

} // namespace Kova
