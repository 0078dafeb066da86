#pragma once
// The board as the shot search sees it.

#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/rules/AiBoard.h"
#include "game/rules/CharacterMgr.h"

namespace Kova {

class BoardSearchLink final : public AiBoard {
public:
    explicit BoardSearchLink(Board& board) : mBoard(board) {}

    World& GetWorld() override { return mBoard.mMatch.world; }
    bool GetEyePoint(float& x, float& y) const override
    {
        if (mBoard.GetLinks().mCharacterMgr == nullptr)
            return false;
        x = mBoard.GetLinks().mCharacterMgr->mEyePointX;
        y = mBoard.GetLinks().mCharacterMgr->mEyePointY;
        return true;
    }
    int GetStepCounter() const override { return mBoard.mMatch.level.mStepCounter; }
    bool SkipsPhysics() const override { return mBoard.mMatch.slowMotion.mSkipPhysics; }
    int GetCurrentLevelIndex() const override { return mBoard.GetHost().levels.GetCurrentLevelIndex(); }
    int GetCurrentStage() const override { return mBoard.GetHost().levels.GetCurrentStage(); }

private:
    Board& mBoard;
};

} // namespace Kova
