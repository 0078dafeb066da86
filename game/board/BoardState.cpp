// The state stream of a game (saved games, replay snapshots), the saved-game
// files, resuming, and the questions asked before a game is left.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardRecords.h"
#include "game/rules/BoardRules.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/content/Edition.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/PhysObjLinks.h"
#include "game/presentation/SoundMgr.h"
#include "game/presentation/SyncCounts.h"
#include "game/rules/CharacterMgr.h"

#include <cstdio>

namespace Kova {

std::string LevelFileStem(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

// Effects and texts that follow a board object save it as an object
// reference of the pass, like every other reference in the state stream.
class BoardObjectLinks final : public PhysObjLinks {
public:
    void SyncRef(DataSync& sync, PhysObjLink& link) override
    {
        RefPtr<PhysObj> object(dynamic_cast<PhysObj*>(link.Get()));
        SyncPhysObjRef(sync, object);
        if (sync.IsReading())
            link = object;
    }
    Vector2 GetCenter(const RefCount& object) const override
    {
        const auto* physObj = dynamic_cast<const PhysObj*>(&object);
        return physObj != nullptr ? Vector2{physObj->GetCenterX(), physObj->GetCenterY()} : Vector2();
    }
};

} // namespace

void InstallBoardObjectLinks()
{
    static BoardObjectLinks links;
    if (GetPhysObjLinks() == nullptr)
        SetPhysObjLinks(&links);
}

namespace {

// Balls keep the id they were saved with from this stream version on.
constexpr int StoredBallIdVersion = 24;

} // namespace

void Board::SyncState(DataSync& sync)
{
    const bool reading = sync.IsReading();
    BoardRules& rules = *mMatch.rules;

    int version = StreamVersion;
    sync.SyncInt32(version);
    // As level files: a stream from a newer game is refused, not guessed at.
    if (reading && version > StreamVersion)
        throw DataReaderException("Save game version is too new.");
    sync.SetVersion(version);
    int flag = 1;
    sync.SyncIntAsUInt8(flag);

    // The summary the application reads on its own; the board keeps only the level's name.
    if (version >= 21) {
        int level = mMatch.level.mChallengeLevel;
        int shots = rules.GetLevelStats(0).mShots;
        int score = rules.mPlayers.mScores[0];
        int balls = rules.mPlayers.mBallsLeft[0];
        int challenge = mMatch.level.mTrophy ? mMatch.level.mTrophy->mId : 0;
        std::string name = LevelFileStem(mMatch.level.mLevelPath);
        sync.SyncInt32(level);
        sync.SyncInt32(shots);
        sync.SyncInt32(score);
        sync.SyncInt32(balls);
        sync.SyncInt32(challenge);
        sync.SyncString(name);
        if (reading)
            mMatch.level.mLevelPath = "levels/" + name + ".dat";
    }
    if (version >= 52) {
        const bool duel = SyncPresence(sync, rules.mPlayers.mDuel);
        sync.ResetBitPacking();
        if (duel) {
            int secondScore = rules.mPlayers.mScores[1];
            std::string firstName = rules.mPlayers.mPlayerNames[0];
            std::string secondName = rules.mPlayers.mPlayerNames[1];
            sync.SyncInt32(secondScore);
            sync.SyncString(firstName);
            sync.SyncString(secondName);
        }
    }

    gSyncPurpose = SyncPurposeState;
    // Read into a list of its own: the board takes the objects once the whole state is in.
    PhysObjList objects;
    SyncPhysObjRecords(sync, reading ? objects : mMatch.world.mPhysObjs);

    if (version >= 4) {
        mMatch.world.mGun->Sync(sync);
        sync.SyncBoolByte(mMatch.slowMotion.mSlowMotion);
        sync.SyncInt32(mMatch.slowMotion.mSlowAccumulator);
        sync.SyncInt32(mMatch.slowMotion.mSlowSpeed);
    }
    if (version >= 14) {
        sync.SyncBoolByte(mMatch.slowMotion.mSkipPhysics);
        sync.SyncBoolByte(mMatch.slowMotion.mSlowRampBack);
        sync.ResetBitPacking();
        sync.SyncInt32(mMatch.slowMotion.mSlowRampDelay);
    } else if (reading) {
        mMatch.slowMotion.mSkipPhysics = false;
        mMatch.slowMotion.mSlowRampBack = false;
        mMatch.slowMotion.mSlowRampDelay = 0;
        mMatch.slowMotion.mSlowAccumulator = 0;
        mMatch.slowMotion.mSlowSpeed = DefaultSlowSpeed;
    }
    // Streams up to 18 end the group before the ramp's target.
    if (version > 18) {
        sync.SyncInt32(mMatch.slowMotion.mSlowTargetSpeed);
        sync.SyncInt32(mMatch.slowMotion.mSlowSpeedStep);
    }

    // A board without characters (tests, tools) has no character state to keep.
    if (mCharacterMgr != nullptr)
        mCharacterMgr->Sync(sync);
    mEffectMgr->Sync(sync);
    mFloatingTextMgr->Sync(sync);
    rules.Sync(sync);
    mSoundMgr->Sync(sync);
    mInterfaceMgr->Sync(sync);

    if (reading) {
        mMatch.world.Clear();
        for (const RefPtr<PhysObj>& object : objects) {
            // Adding a ball hands out an id and forgets where it was drawn;
            // a stored game keeps both as they were.
            Ball* ball = object->mShapeKind == ShapeKindMovingBall ? static_cast<Ball*>(object.Get()) : nullptr;
            const Vector2 prevPos = ball != nullptr ? ball->mPrevPos : Vector2{};
            const Vector2 drawPos = ball != nullptr ? ball->mDrawPos : Vector2{};
            const int ballId = ball != nullptr ? ball->mBallId : 0;
            AddPhysObj(object.Get());
            if (ball != nullptr) {
                ball->mPrevPos = prevPos;
                ball->mDrawPos = drawPos;
                if (version >= StoredBallIdVersion)
                    ball->mBallId = ballId;
            }
            if (object->mBackground)
                mBackgroundImage = object->mImage;
        }
        if (mCharacterMgr != nullptr)
            mCharacterMgr->ResetPose();
        if (rules.GetFlow().mState == RulesAiming)
            mMatch.world.mGun->ComputeAimGuide();
        mMatch.zoom.mZoom = 0;
        mMatch.zoom.mZoomFrames = 0;
        mMatch.zoom.mZoomRequested = false;
    }

    if (version >= 5)
        sync.SyncInt32(mMatch.level.mStepCounter);
    if (version >= 8) {
        sync.SyncInt32(mMatch.level.mLivesLeft);
        sync.SyncInt32(mMatch.level.mReservedSaved);
    }
    if (version >= 19) {
        sync.SyncInt32(mMatch.level.mLevelsStarted);
        sync.SyncInt32(mMatch.level.mChallengeLevel);
        // Four bytes, little-endian, as every other int of the stream.
        sync.SyncInt32(mMatch.level.mGameMode);
        int challenge = mMatch.level.mTrophy ? mMatch.level.mTrophy->mId : 0;
        sync.SyncInt32(challenge);
        if (reading) {
            if (challenge == 0) {
                mMatch.level.mTrophy = nullptr;
            } else {
                mMatch.level.mTrophy = mHost.FindChallenge(challenge);
                if (!mMatch.level.mTrophy) {
                    char text[64];
                    std::snprintf(text, sizeof text, "Trophy not found: %d", challenge);
                    throw DataReaderException(text);
                }
            }
        }
    } else if (reading) {
        mMatch.level.mGameMode = mHost.GetGameMode();
    }
    if (version >= 25) {
        bool spare = false;
        sync.SyncBool(spare);
        spare = false;
        sync.SyncBool(spare);
        sync.SyncBool(mMatch.level.mLevelBeatenBefore);
        sync.SyncBool(mMatch.level.mLevelTargetReachedBefore);
        sync.ResetBitPacking();
    }
    if (version >= 45) {
        sync.SyncBool(mMatch.zoom.mZoomRequested);
        const bool zoomActive = SyncPresence(sync, mMatch.zoom.mZoom != 0);
        sync.ResetBitPacking();
        if (zoomActive) {
            sync.SyncFloat(mMatch.zoom.mZoom);
            sync.SyncFloat(mMatch.zoom.mZoomCenterX);
            sync.SyncFloat(mMatch.zoom.mZoomCenterY);
            sync.SyncInt32(mMatch.zoom.mZoomFrames);
        }
    }

    if (version >= 21 && rules.GetFlow().mState == RulesLevelOver) {
        int kind = mEndLevelDialog->mResultKind;
        sync.SyncInt32(kind);
        bool shown = true;
        if (version >= 53 && mMatch.level.mGameMode != GameModeDemonstration) {
            shown = mMatch.dialogs.endLevelShown && mEndLevelDialog->mVisible;
            sync.SyncBool(shown);
            sync.ResetBitPacking();
        } else if (version >= 53) {
            shown = false;
        }
        if (reading) {
            ShowLevelResult(kind);
            if (shown)
                ShowEndLevelDialog();
        }
    }

    if (version >= 61) {
        const bool wasShown = mMatch.dialogs.slotMachineShown;
        const bool slotShown = SyncPresence(sync, wasShown);
        sync.ResetBitPacking();
        if (slotShown)
            mSlotMachineDialog->Sync(sync);
        if (reading && slotShown != wasShown) {
            if (slotShown) {
                mMatch.dialogs.slotMachineShown = true;
                if (WidgetManager* manager = GetManager())
                    manager->AddChild(mSlotMachineDialog.get());
                mSoundMgr->SetPaused(true);
            } else {
                HideSlotMachine();
            }
        }
    }

    if (reading) {
        mShakeTicks = 0;
        CollectEmitters();
        PrepareBackground();
        if (IsInManager(mReplayDialog.get()))
            PositionReplayDialog();
        if (rules.GetFlow().mState != RulesLevelIntro)
            AdvanceFadeCurves();
    }
    // A long pass must not make the next frames catch up.
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
}

void Board::SaveGame()
{
    if (mMatch.replay.liveState || mMatch.rules->mSetup.mReplay)
        StopReplay();
    mLevelCompletePending = false;
    if (!mHost.HasProfile())
        return;
    const std::string path = mHost.GetSaveGamePath(mMatch.level.mGameMode);
    if (path.empty())
        return;
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(32);
    SyncState(sync);
    sync.ResolvePointerFixups();
    writer.FlushBits();
    // Written beside the old file and renamed over it: never half a save.
    if (AppInstance != nullptr)
        AppInstance->WriteBytesToFile(path, writer.GetData(), writer.GetDataLength());
}

bool Board::LoadGameFromBuffer(const Buffer& buffer)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(buffer.GetData(), buffer.GetDataLength(), false);
        SyncState(sync);
        sync.ResolvePointerFixups();
    } catch (const DataReaderException&) {
        // Half-read state is never handed back.
        Reset(true);
        return false;
    }

    if (mMatch.level.mGameMode == GameModeAdventure && !HasTakenShots()) {
        // Saved at the very start of a level: its opening plays again.
        mMatch.level.mLevelsSinceResume = 1;
        mMatch.world.mGun->Reset();
        mEffectMgr->Clear();
        mFloatingTextMgr->Clear();
        mInterfaceMgr->Reset();
        mSoundMgr->StopAll();
        mMatch.rules->StartResumedLevel();
        SetUpCurves();
    } else if (mMatch.rules->GetFlow().mState == RulesWaitForDialogs) {
        ShowCharacterDialog(true);
    }
    mInterfaceMgr->UpdateTopScore();
    // The panels follow the character the saved game selected.
    mInterfaceMgr->UpdatePanelSkin(true);
    StartLevelMusic();
    return true;
}

bool Board::HasGameInProgress()
{
    if (mMatch.replay.liveState || mMatch.rules->mSetup.mReplay)
        StopReplay();
    const BoardRules& rules = *mMatch.rules;
    if (rules.GetFlow().mState == RulesLevelOver) {
        const int kind = mEndLevelDialog->mResultKind;
        return mMatch.level.mGameMode == GameModeChallenge && mMatch.level.mTrophy &&
               (kind == 0 || kind == 3 || kind == 4 || kind == 5);
    }
    if (!mHost.HasProfile())
        return false;
    switch (mMatch.level.mGameMode) {
    case GameModeAdventure:
        return true;
    case GameModeQuickPlay:
        return rules.mPlayers.mScores[0] > 0;
    case GameModeChallenge:
        return mMatch.level.mChallengeLevel > 0 || rules.mPlayers.mScores[0] > 0;
    case GameModeDuel:
        return rules.mPlayers.mScores[0] > 0 || rules.mPlayers.mScores[1] > 0;
    default:
        return false;
    }
}

bool Board::HasTakenShots() const
{
    return mMatch.rules->GetLevelStats(0).mShots > 0;
}

bool Board::IsDebugUsed() const
{
    return mHost.IsDebugUsed();
}

void Board::CommitLevelStats()
{
    if (mStatsCommitted || mMatch.rules->mPlayers.mDuel || !HasTakenShots() || mMatch.level.mGameMode == GameModeDemonstration)
        return;
    mStatsCommitted = true;
    mHost.AddLevelStats(mHost.GetGameMode(), mMatch.rules->GetLevelStats(0));
}

} // namespace Kova
