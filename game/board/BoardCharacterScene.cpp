#include "game/board/BoardCharacterScene.h"

#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/board/InterfaceMgr.h"
#include "game/physics/Ball.h"
#include "game/rules/AIMgr.h"
#include "game/rules/BoardRules.h"

#include <algorithm>

namespace Kova {

CharacterScene SceneOf(Board& board)
{
    CharacterScene scene;
    const BoardRules& rules = board.GetRules();
    scene.rulesState = rules.GetFlow().mState;
    scene.stateSteps = rules.GetFlow().mStateSteps;
    scene.replay = rules.mSetup.mReplay;
    scene.gameMode = board.mMatch.level.mGameMode;
    scene.curPlayer = std::clamp(rules.mPlayers.mCurPlayer, 0, 1);
    scene.computerTurn = rules.mPlayers.mComputer[static_cast<std::size_t>(scene.curPlayer)];
    scene.mouseX = board.GetMouseX() - Board::FieldX;
    scene.mouseY = board.GetMouseY() - Board::FieldY;
    if (!board.mMatch.world.GetBalls().empty() && board.mMatch.world.GetBalls().front()) {
        scene.ballInPlay = true;
        scene.ballX = board.mMatch.world.GetBalls().front()->GetCenterX();
        scene.ballY = board.mMatch.world.GetBalls().front()->GetCenterY();
    }
    scene.hasAimPoint = board.mMatch.search != nullptr && board.mMatch.search->GetAimPoint(scene.aimX, scene.aimY);
    scene.boardDialogUp = board.mMatch.dialogs.boardDialogUp;
    scene.characterForced = board.GetFlow().mCharacterForced;
    scene.currentStage = board.mMatch.setup.level.stage;
    scene.levelsSinceResume = board.mMatch.level.mLevelsSinceResume;
    scene.frameCounter = board.GetStepping().mBoardUpdateCount;
    scene.powerType = rules.mPlayers.mPlayerPowers[static_cast<std::size_t>(scene.curPlayer)];
    scene.replayCatchUp = board.mMatch.replay.catchUp;
    scene.panelSkin = std::max(board.mInterfaceMgr->GetPanelSkin(), 0);
    scene.gun = board.mMatch.world.GetGun().Get();
    rules.DescribeForCharacter(scene);
    return scene;
}

} // namespace Kova
