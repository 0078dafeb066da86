// The rules made for a real board.

#include "game/rules/LogicBoardLink.h"

#include "game/app/ResourceIds.h"
#include "game/rules/LogicMgr.h"

namespace Kova {

int SoundIdOfResource(int manifestId)
{
    if (manifestId < 0 || manifestId >= ResourceIdCount)
        return -1;
    return static_cast<int>(GetResourceById(manifestId));
}

LogicMgr::LogicMgr(Board& board) : LogicMgr(std::make_unique<BoardLink>(board)) {}

} // namespace Kova
