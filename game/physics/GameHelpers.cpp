#include "game/physics/GameHelpers.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"

namespace Kova {

namespace {

constexpr int CharacterOrder[CharacterSlotCount] = {0, 1, 5, 2, 3, 4, 6, 8, 7, 9, 10, 11};
constexpr int CharacterSlot[CharacterSlotCount] = {0, 1, 3, 4, 5, 2, 6, 8, 7, 9, 10, 11};

constexpr bool AreInverse()
{
    for (int i = 0; i < CharacterSlotCount; ++i) {
        if (CharacterSlot[CharacterOrder[i]] != i)
            return false;
    }
    return true;
}
static_assert(AreInverse());

Board* gCurrentBoard = nullptr;
ImageMgr* gImageMgr = nullptr;
SoundMgr* gBoardSoundMgr = nullptr;

} // namespace

float RandomSigned()
{
    return RandomSignedFrom(RandomNumber());
}

float RandomSignedFrom(int generatorValue)
{
    const int offset = generatorValue % 1000 - 500;
    return static_cast<float>(static_cast<double>(offset) / 500);
}

float GetMaxAimAngle()
{
    return 83.0f;
}

int GetCharacterOrder(int slot)
{
    return slot >= 0 && slot < CharacterSlotCount ? CharacterOrder[slot] : 0;
}

int GetCharacterSlot(int id)
{
    return id >= 0 && id < CharacterSlotCount ? CharacterSlot[id] : 0;
}

Board* GetCurrentBoard()
{
    return gCurrentBoard;
}

void SetCurrentBoard(Board* board)
{
    gCurrentBoard = board;
}

ImageMgr* GetImageMgr()
{
    return gImageMgr;
}

void SetImageMgr(ImageMgr* imageMgr)
{
    gImageMgr = imageMgr;
}

int ToBoardX(int x)
{
    return gCurrentBoard != nullptr ? x - Board::FieldX : x;
}

int ToBoardY(int y)
{
    return gCurrentBoard != nullptr ? y - Board::FieldY : y;
}

namespace {

const WidgetManager* TheWidgetManager()
{
    if (AppInstance != nullptr && AppInstance->widgetManager)
        return AppInstance->widgetManager.get();
    return gCurrentBoard != nullptr ? gCurrentBoard->GetManager() : nullptr;
}

} // namespace

int GetMouseBoardX()
{
    const WidgetManager* manager = TheWidgetManager();
    return ToBoardX(manager != nullptr ? manager->mLastMouseX : 0);
}

int GetMouseBoardY()
{
    const WidgetManager* manager = TheWidgetManager();
    return ToBoardY(manager != nullptr ? manager->mLastMouseY : 0);
}

SoundMgr* GetBoardSoundMgr()
{
    if (gCurrentBoard != nullptr)
        return gCurrentBoard->mSoundMgr.get();
    return gBoardSoundMgr;
}

EffectMgr* GetBoardEffectMgr()
{
    return gCurrentBoard != nullptr ? gCurrentBoard->mEffectMgr.get() : nullptr;
}

void SetBoardSoundMgr(SoundMgr* soundMgr)
{
    gBoardSoundMgr = soundMgr;
}

} // namespace Kova
