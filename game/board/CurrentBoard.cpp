#include "game/board/CurrentBoard.h"

#include "framework/app/KovaAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"

namespace Kova {

namespace {

Board* gCurrentBoard = nullptr;

const WidgetManager* TheWidgetManager()
{
    if (AppInstance != nullptr && AppInstance->widgetManager)
        return AppInstance->widgetManager.get();
    return gCurrentBoard != nullptr ? gCurrentBoard->GetManager() : nullptr;
}

} // namespace

Board* GetCurrentBoard()
{
    return gCurrentBoard;
}

void SetCurrentBoard(Board* board)
{
    gCurrentBoard = board;
}

int ToBoardX(int x)
{
    return gCurrentBoard != nullptr ? x - Board::FieldX : x;
}

int ToBoardY(int y)
{
    return gCurrentBoard != nullptr ? y - Board::FieldY : y;
}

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

} // namespace Kova
