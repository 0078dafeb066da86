// The state stream of a match (saved games, replay snapshots), the snapshot
// store's choices, the live game kept aside during a replay, and replay files.

#include "game/match/Match.h"

#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/match/MatchPresentation.h"
#include "game/match/MatchSetup.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/Edition.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "game/rules/CharacterMgr.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/players/GameMode.h"
#include "game/content/SyncCounts.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace Kova {

namespace {

// Balls keep the id they were saved with from this stream version on.
constexpr int StoredBallIdVersion = 24;
// Streams before this one did not keep the first ball's id in play.
constexpr int FirstBallIdVersion = 29;
// Snapshots carry the rules' ball track after the state from this version on.
constexpr int BallTrackVersion = 6;

// Replay files from this version on hold a snapshot list, and a shot score from the next.
constexpr std::uint32_t SnapshotListVersion = 50;
constexpr std::uint32_t ShotScoreVersion = 70;

std::unique_ptr<DataWriter> CopyIntoSnapshot(const std::uint8_t* bytes, std::size_t length)
{
    auto snapshot = std::make_unique<DataWriter>();
    snapshot->OpenMemory(length);
    snapshot->WriteBytes(bytes, length);
    return snapshot;
}

} // namespace

void Match::SyncState(DataSync& sync)
{
    // The board makes both before any pass.
    assert(this->rules != nullptr && world.GetGun());
    const bool reading = sync.IsReading();
    BoardRules& rules = *this->rules;
    // The objects read take their serials from this match's count.
    sync.SetSerials(&world.GetSerials());

    int version = StreamVersion;
    sync.SyncInt32(version);
    // As level files: a stream from a newer game is refused, not guessed at.
    if (reading && version > StreamVersion)
        throw DataReaderException("Save game version is too new.");
    sync.SetVersion(version);
    int flag = 1;
    sync.SyncIntAsUInt8(flag);

    // The summary the application reads on its own; the match keeps only the level's name.
    if (version >= 21) {
        int summaryLevel = level.mChallengeLevel;
        int shots = rules.GetLevelStats(0).mShots;
        int score = rules.mPlayers.mScores[0];
        int balls = rules.mPlayers.mBallsLeft[0];
        int challenge = level.mTrophy ? level.mTrophy->mId : 0;
        std::string name = LevelFileStem(level.mLevelPath);
        sync.SyncInt32(summaryLevel);
        sync.SyncInt32(shots);
        sync.SyncInt32(score);
        sync.SyncInt32(balls);
        sync.SyncInt32(challenge);
        sync.SyncString(name);
        if (reading)
            level.mLevelPath = CatalogueLevelPath(name);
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

    sync.SetPurpose(SyncPurposeState);
    // Read into a list of its own: the board takes the objects once the whole state is in.
    PhysObjList objects;
    if (reading)
        SyncPhysObjRecords(sync, objects);
    else
        WritePhysObjRecords(sync, world.GetObjects());

    if (version >= 4) {
        world.GetGun()->Sync(sync);
        sync.SyncBoolByte(slowMotion.mSlowMotion);
        sync.SyncInt32(slowMotion.mSlowAccumulator);
        sync.SyncInt32(slowMotion.mSlowSpeed);
    }
    if (version >= 14) {
        sync.SyncBoolByte(slowMotion.mSkipPhysics);
        sync.SyncBoolByte(slowMotion.mSlowRampBack);
        sync.ResetBitPacking();
        sync.SyncInt32(slowMotion.mSlowRampDelay);
    } else if (reading) {
        slowMotion.mSkipPhysics = false;
        slowMotion.mSlowRampBack = false;
        slowMotion.mSlowRampDelay = 0;
        slowMotion.mSlowAccumulator = 0;
        slowMotion.mSlowSpeed = MatchSlowMotion::DefaultSlowSpeed;
    }
    // Streams up to 18 end the group before the ramp's target.
    if (version > 18) {
        sync.SyncInt32(slowMotion.mSlowTargetSpeed);
        sync.SyncInt32(slowMotion.mSlowSpeedStep);
    }

    // A match without characters (tests, tools) has no character state to keep.
    if (characters != nullptr)
        characters->Sync(sync);
    effects->Sync(sync);
    texts->Sync(sync);
    rules.Sync(sync);
    sounds->Sync(sync);
    interfaceState.Sync(sync);

    if (reading) {
        world.Clear();
        for (const RefPtr<PhysObj>& object : objects) {
            // Adding a ball hands out an id and forgets where it was drawn;
            // a stored game keeps both as they were.
            Ball* ball = object->mShapeKind == ShapeKindMovingBall ? static_cast<Ball*>(object.Get()) : nullptr;
            const Vector2 prevPos = ball != nullptr ? ball->mPrevPos : Vector2{};
            const Vector2 drawPos = ball != nullptr ? ball->mDrawPos : Vector2{};
            const int ballId = ball != nullptr ? ball->mBallId : 0;
            presentation.AddReadObject(*object);
            if (ball != nullptr) {
                ball->mPrevPos = prevPos;
                ball->mDrawPos = drawPos;
                if (version >= StoredBallIdVersion)
                    ball->mBallId = ballId;
            }
        }
        if (characters != nullptr)
            characters->ResetPose();
        if (rules.GetFlow().mState == RulesAiming)
            world.GetGun()->ComputeAimGuide();
        zoom.mZoom = 0;
        zoom.mZoomFrames = 0;
        zoom.mZoomRequested = false;
    }

    if (version >= 5)
        sync.SyncInt32(level.mStepCounter);
    if (version >= 8) {
        sync.SyncInt32(level.mLivesLeft);
        sync.SyncInt32(level.mReservedSaved);
    }
    if (version >= 19) {
        sync.SyncInt32(level.mLevelsStarted);
        sync.SyncInt32(level.mChallengeLevel);
        // Four bytes, little-endian, as every other int of the stream.
        sync.SyncInt32(level.mGameMode);
        int challenge = level.mTrophy ? level.mTrophy->mId : 0;
        sync.SyncInt32(challenge);
        if (reading) {
            if (challenge == 0) {
                level.mTrophy = nullptr;
            } else {
                level.mTrophy = host.levels.FindChallenge(challenge);
                if (!level.mTrophy) {
                    char text[64];
                    std::snprintf(text, sizeof text, "Trophy not found: %d", challenge);
                    throw DataReaderException(text);
                }
            }
        }
    } else if (reading) {
        level.mGameMode = setup.mode;
    }
    if (version >= 25) {
        bool spare = false;
        sync.SyncBool(spare);
        spare = false;
        sync.SyncBool(spare);
        sync.SyncBool(level.mLevelBeatenBefore);
        sync.SyncBool(level.mLevelTargetReachedBefore);
        sync.ResetBitPacking();
    }
    if (version >= 45) {
        sync.SyncBool(zoom.mZoomRequested);
        const bool zoomActive = SyncPresence(sync, zoom.mZoom != 0);
        sync.ResetBitPacking();
        if (zoomActive) {
            sync.SyncFloat(zoom.mZoom);
            sync.SyncFloat(zoom.mZoomCenterX);
            sync.SyncFloat(zoom.mZoomCenterY);
            sync.SyncInt32(zoom.mZoomFrames);
        }
    }

    if (version >= 21 && rules.GetFlow().mState == RulesLevelOver) {
        int kind = static_cast<int>(level.mLevelResult);
        sync.SyncInt32(kind);
        if (reading && !IsEndLevelResult(kind))
            throw DataReaderException("Bad level result.");
        bool shown = true;
        if (version >= 53 && level.mGameMode != GameModeDemonstration) {
            shown = dialogs.IsResultUp();
            sync.SyncBool(shown);
            sync.ResetBitPacking();
        } else if (version >= 53) {
            shown = false;
        }
        if (reading)
            presentation.ShowReadLevelResult(static_cast<EndLevelResult>(kind), shown);
    }

    if (version >= 61) {
        const bool wasShown = dialogs.slotMachineShown;
        const bool slotShown = SyncPresence(sync, wasShown);
        sync.ResetBitPacking();
        if (slotShown) {
            wheel.Sync(sync);
            presentation.SyncSlotMachinePlace(sync);
        }
        if (reading && slotShown != wasShown) {
            if (slotShown) {
                dialogs.slotMachineShown = true;
                presentation.SlotMachineShownByRead();
                sounds->SetPaused(true);
            } else {
                CloseSlotMachine();
            }
        }
    }

    presentation.StatePassDone(reading);
}

std::unique_ptr<DataWriter> Match::CaptureSnapshot()
{
    auto snapshot = std::make_unique<DataWriter>();
    snapshot->OpenMemory(32);
    {
        DataSync sync(*snapshot);
        SyncState(sync);
        sync.ResolvePointerFixups();
    }
    snapshot->FlushBits();
    return snapshot;
}

bool Match::ReadSavedGame(const Buffer& buffer)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(buffer.GetData(), buffer.GetDataLength(), false);
        SyncState(sync);
        sync.ResolvePointerFixups();
    } catch (const DataReaderException&) {
        // Half-read state is never handed back.
        presentation.ResetAfterBadRead();
        return false;
    }
    return true;
}

bool Match::ResumeSavedGame(const Buffer& buffer)
{
    if (!ReadSavedGame(buffer))
        return false;
    if (level.mGameMode == GameModeAdventure && !HasTakenShots()) {
        // Saved at the very start of a level: its opening plays again.
        level.mLevelsSinceResume = 1;
        world.GetGun()->Reset();
        effects->Clear();
        texts->Clear();
        interfaceState.Reset();
        sounds->StopAll();
        rules->StartResumedLevel();
        opening.SetUpTitleCurves();
    } else if (rules->GetFlow().mState == RulesWaitForDialogs) {
        ShowStartDialog(StartDialog::Character, true);
    }
    interfaceState.UpdateTopScore();
    return true;
}

bool Match::RestoreSnapshot(const DataWriter& snapshot, bool withBallTrack)
{
    int version = 0;
    try {
        DataSync sync;
        DataReader& reader = sync.OpenReadMemory(snapshot.GetData(), snapshot.GetDataLength(), false);
        SyncState(sync);
        version = sync.GetVersion();
        if (withBallTrack && version >= BallTrackVersion && reader.HasBytesLeft(1))
            rules->SyncBallTrack(sync);
        sync.ResolvePointerFixups();
    } catch (const DataReaderException&) {
        // Never leave a half-read game behind; the live game stays put aside.
        std::unique_ptr<DataWriter> live = std::move(replay.liveState);
        presentation.ResetAfterBadRead();
        replay.liveState = std::move(live);
        return false;
    }
    if (version < FirstBallIdVersion && !world.GetBalls().empty())
        world.GetBalls().front()->mBallId = 0;
    return true;
}

void Match::AddSnapshot()
{
    replay.AddSnapshot(CaptureSnapshot());
}

const DataWriter* Match::ChooseSnapshot(int index) const
{
    if (replay.snapshots.empty())
        return nullptr;
    if (index < 0)
        index = static_cast<int>(replay.snapshots.size()) - 1;
    if (static_cast<std::size_t>(index) >= replay.snapshots.size())
        return nullptr;
    return replay.snapshots[static_cast<std::size_t>(index)].get();
}

void Match::PutLiveGameAside()
{
    // A replay started during another keeps the live game of the first.
    if (replay.liveState)
        return;
    replay.liveState = CaptureSnapshot();
    if (rules->GetFlow().mState == RulesBallInPlay && !replay.snapshots.empty() && replay.snapshots.back())
        rules->SaveBallTrack(*replay.snapshots.back());
}

std::unique_ptr<DataWriter> Match::TakeLiveGame()
{
    return std::move(replay.liveState);
}

void Match::EndReplay(bool liveGameBack, bool playingReplayFile)
{
    if (liveGameBack) {
        if (!playingReplayFile)
            rules->mSetup.mReplay = false;
    } else if (rules->mSetup.mReplay) {
        rules->mSetup.mReplay = false;
        if (rules->GetFlow().mState == RulesIdle)
            rules->StartTurn();
    }
}

bool Match::ReadReplayBuffer(const Buffer& buffer)
{
    replay.ClearSnapshots(true);
    try {
        DataReader reader;
        reader.OpenMemory(buffer.GetData(), buffer.GetDataLength(), false);
        const auto version = static_cast<std::uint32_t>(reader.ReadInt32());
        replay.lastShotScore = version >= ShotScoreVersion ? reader.ReadInt32() : 0;
        if (version < SnapshotListVersion) {
            // An old file is itself one snapshot.
            replay.snapshots.push_back(CopyIntoSnapshot(buffer.GetData(), buffer.GetDataLength()));
            return true;
        }
        const int count = reader.ReadInt16();
        for (int i = 0; i < count; ++i) {
            const std::int32_t length = reader.ReadInt32();
            if (length < 0 || !reader.HasBytesLeft(static_cast<std::size_t>(length)))
                return false;
            const std::uint8_t* bytes = reader.ReadBytesInPlace(static_cast<std::size_t>(length));
            replay.snapshots.push_back(CopyIntoSnapshot(bytes, static_cast<std::size_t>(length)));
        }
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

} // namespace Kova
