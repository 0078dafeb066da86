// The board's side of saved games: the saved-game files, resuming, the
// questions asked before a game is left, and the stops of the match's state
// stream at what only the board owns.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/rules/BoardRules.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/physics/Ball.h"
#include "game/content/Edition.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/CharacterMgr.h"

namespace Kova {

void Board::SyncState(DataSync& sync)
{
    mMatch.SyncState(sync);
}

void Board::SaveGame()
{
    if (mMatch.GetReplay().liveState || mMatch.GetRules().mSetup.mReplay)
        StopReplay();
    mFlow.mLevelCompletePending = false;
    if (!mHost.profile.HasProfile())
        return;
    const std::string path = mHost.records.GetSaveGamePath(mMatch.GetLevel().mGameMode);
    if (path.empty())
        return;
    const std::unique_ptr<DataWriter> saved = mMatch.CaptureSnapshot();
    // Written beside the old file and renamed over it: never half a save.
    if (AppInstance != nullptr)
        AppInstance->WriteBytesToFile(path, saved->GetData(), saved->GetDataLength());
}

bool Board::LoadGameFromBuffer(const Buffer& buffer)
{
    if (!mMatch.ResumeSavedGame(buffer))
        return false;
    // A level whose opening plays again shows no panel fading from the read.
    if (mMatch.GetLevel().mGameMode == GameModeAdventure && !HasTakenShots())
        mInterfaceMgr->Reset();
    // The panels follow the character the saved game selected.
    mInterfaceMgr->UpdatePanelSkin(true);
    StartLevelMusic();
    return true;
}

// ---- The stream's stops at what only the board owns ----------------------------

void Board::AddReadObject(PhysObj& object)
{
    AddPhysObj(&object);
    if (object.mBackground)
        mLinks.mBackgroundImage = object.mImage;
}

void Board::ShowReadLevelResult(EndLevelResult kind, bool shown)
{
    ShowLevelResult(kind);
    if (shown)
        ShowEndLevelDialog();
}

void Board::SyncSlotMachinePlace(DataSync& sync)
{
    mSlotMachineDialog->SyncPlace(sync);
}

void Board::SlotMachineShownByRead()
{
    if (WidgetManager* manager = GetManager())
        manager->AddChild(mSlotMachineDialog.get());
}

void Board::StatePassDone(bool reading)
{
    if (reading) {
        // No panels of the game before fade over the read one.
        mInterfaceMgr->Reset();
        mView.mShakeTicks = 0;
        CollectEmitters();
        PrepareBackground();
        PlaceShownReplayDialog();
        if (mMatch.GetRules().GetFlow().mState != RulesLevelIntro)
            mMatch.FinishTitleCurves();
    }
    // A long pass must not make the next frames catch up.
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
}

void Board::ResetAfterBadRead()
{
    Reset(true);
}

bool Board::HasGameInProgress()
{
    if (mMatch.GetReplay().liveState || mMatch.GetRules().mSetup.mReplay)
        StopReplay();
    const BoardRules& rules = mMatch.GetRules();
    if (rules.GetFlow().mState == RulesLevelOver) {
        const EndLevelResult kind = mMatch.GetLevel().mLevelResult;
        return mMatch.GetLevel().mGameMode == GameModeChallenge && mMatch.GetLevel().mTrophy &&
               (kind == EndLevelResult::AdventureWon || kind == EndLevelResult::LifeLost ||
                kind == EndLevelResult::ChallengeGoesOn || kind == EndLevelResult::LevelPassed);
    }
    if (!mHost.profile.HasProfile())
        return false;
    switch (mMatch.GetLevel().mGameMode) {
    case GameModeAdventure:
        return true;
    case GameModeQuickPlay:
        return rules.mPlayers.mScores[0] > 0;
    case GameModeChallenge:
        return mMatch.GetLevel().mChallengeLevel > 0 || rules.mPlayers.mScores[0] > 0;
    case GameModeDuel:
        return rules.mPlayers.mScores[0] > 0 || rules.mPlayers.mScores[1] > 0;
    default:
        return false;
    }
}

bool Board::IsDebugUsed() const
{
    return mHost.records.IsDebugUsed();
}

} // namespace Kova
