// The rules' part of the board's state stream (saved games, replay snapshots)
// and the ball track a snapshot carries after it: the shot's input events,
// spin prizes and every ball's recorded position and velocity per sub-step.
//
// Stream data comes from disk (saved games, replay files), so every value
// read that indexes an array, selects a state or reaches an integer
// conversion is checked and refused with DataReaderException.

#include "game/rules/LogicMgr.h"

#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/physics/Ball.h"
#include "game/content/Edition.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kova {

namespace {

// Bytes one stored input event takes: its sub-step and a byte of two bits.
constexpr std::size_t InputEventBytes = 5;
// The largest style-requirement count a stream may hold.
constexpr int MaxStyleRequirements = RulesStyleShotCount;
// Requirements of streams 69 and 70, stored without a count (ids 0 .. 22).
constexpr int OldStyleRequirements = 23;

void Refuse(bool bad, const char* what)
{
    if (bad)
        throw DataReaderException(what);
}

void SyncFiniteFloat(DataSync& sync, float& value, const char* what)
{
    sync.SyncFloat(value);
    if (sync.IsReading())
        Refuse(!std::isfinite(value), what);
}

// "4 raw bytes" fields: the stream's int32 is little-endian on every host.
void SyncRawInt32(DataSync& sync, int& value)
{
    sync.SyncInt32(value);
}

// Power types stored with the bytes the other way round are taken back.
int RepairPowerType(int value, int typesStored)
{
    if (value <= typesStored)
        return value;
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint32_t swapped = (bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24);
    return swapped <= static_cast<std::uint32_t>(typesStored) ? static_cast<int>(swapped) : value;
}

void SyncPowerType(DataSync& sync, int& type, int typesStored)
{
    SyncRawInt32(sync, type);
    if (!sync.IsReading())
        return;
    type = RepairPowerType(type, typesStored);
    // It indexes the power-turn counters.
    Refuse(type < 0 || type >= PowerTypeCount, "Bad power type.");
}

int PowerTypesStored(int version)
{
    if (version >= 68)
        return PowerTypeCount;
    return version >= 3 ? PowerTypeCount - 1 : 7;
}

// A peg reference read from a stream: the rules use its peg state at once.
void SyncPegRef(DataSync& sync, RefPtr<PhysObj>& peg)
{
    SyncPhysObjRef(sync, peg);
    if (sync.IsReading())
        Refuse(!peg || !peg->mPegInfo, "Bad peg reference.");
}

void SyncPegList(DataSync& sync, PegList& pegs)
{
    SyncSequence(sync, pegs, [](RefPtr<PhysObj>& peg, DataSync& s) { SyncPegRef(s, peg); });
}

void SyncPegSet(DataSync& sync, PegSet& pegs)
{
    if (sync.IsReading()) {
        const int count = ReadElementCount(sync, pegs);
        for (int i = 0; i < count; ++i) {
            RefPtr<PhysObj> peg;
            SyncPegRef(sync, peg);
            pegs.insert(std::move(peg));
        }
    } else if (sync.IsWriting()) {
        WriteElementCount(sync, pegs);
        for (const RefPtr<PhysObj>& peg : pegs) {
            RefPtr<PhysObj> written = peg;
            SyncPegRef(sync, written);
        }
    }
}

void SyncShotHit(ShotHit& hit, DataSync& sync)
{
    sync.SyncInt32(hit.tick);
    sync.SyncInt32(hit.kind);
    sync.SyncFloat(hit.x);
    sync.SyncFloat(hit.y);
}

void SyncByte(DataSync& sync, int& value)
{
    sync.SyncIntAsUInt8(value);
}

} // namespace

// todo: the first game's rows (no gravity, Super/Ultra counter, rod, shot-bonus levels, style
// requirements and counts; row 40 without the last three bits; no power-type repair)
void LogicMgr::Sync(DataSync& sync)
{
    const int v = sync.GetVersion();
    const bool reading = sync.IsReading();
    if (reading) {
        mLightningRod->Reset();
        mHost.match.SetGravity(DefaultBallGravity);
    }

    SyncRawInt32(sync, mFlow.mState);
    if (reading)
        Refuse(mFlow.mState < RulesIdle || mFlow.mState > RulesZenSearch, "Bad rules state.");
    sync.SyncInt32(mFlow.mStateSteps);
    sync.SyncInt32(mTally.mClearStepTimer);

    sync.SyncBool(mShot.mOrangeHitThisShot);
    sync.SyncBool(mShot.mCaughtThisShot);
    sync.SyncBool(mShot.mGreenHitThisShot);
    sync.SyncBool(mPlayers.mDuel);
    sync.SyncBool(mAim.mFireCocked);
    sync.SyncBool(mFlow.mFever);
    sync.SyncBool(mPlayers.mComputer[0]);
    sync.SyncBool(mPlayers.mComputer[1]);
    sync.ResetBitPacking();

    sync.SyncBool(mAim.mFireSoundPending);
    sync.SyncBool(mAim.mFlipperPressed);
    sync.SyncBool(mAim.mButtonHeld);
    sync.SyncBool(mShot.mShotExtenderPending);
    sync.SyncBool(mFlow.mSlowMotionAllowed);
    sync.SyncBool(mSetup.mClearMode);
    sync.SyncBool(mPresentation.mFlipperHint);
    sync.SyncBool(mLevel.mFlippersAdded);
    sync.ResetBitPacking();

    if (v >= 38) {
        // Counters stored only when set; one not stored keeps its value.
        sync.SyncBool(mLevel.mAllClear);
        const bool hasShownScore = SyncPresence(sync, mTally.mShownScore > 0);
        const bool hasTallyPause = SyncPresence(sync, mTally.mTallyPause > 0);
        const bool hasFeverStart = SyncPresence(sync, mTally.mFeverStartTick > 0);
        sync.SyncBool(mShot.mScoreFreeBallThisShot);
        sync.SyncBool(mShot.mCoinFlipped);
        sync.SyncBool(mPowers.mTripleScore);
        sync.SyncBool(mFlow.mMagicHat);
        sync.ResetBitPacking();
        if (hasShownScore)
            sync.SyncInt32(mTally.mShownScore);
        if (hasTallyPause)
            sync.SyncInt32(mTally.mTallyPause);
        if (hasFeverStart)
            sync.SyncInt32(mTally.mFeverStartTick);
    } else if (reading) {
        mTally.mShownScore = mTally.mTallyPause = mTally.mFeverStartTick = 0;
    }

    if (v >= 81) {
        double gravity = View().world.GetGravity();
        sync.SyncDouble(gravity);
        if (reading) {
            Refuse(!std::isfinite(gravity) || std::fabs(gravity) > FLT_MAX, "Bad gravity.");
            mHost.match.SetGravity(static_cast<float>(gravity));
        }
    }
    sync.SyncInt32(mLevel.mDuelGreenRefills);
    SyncFiniteFloat(sync, mAim.mAimAngle, "Bad aim angle.");

    sync.SyncInt32(mShot.mShotScore);
    sync.SyncInt32(mShot.mShotPegPoints);
    sync.SyncInt32(mLevel.mMultiplier);
    sync.SyncInt32(mPresentation.mScoreTextId);
    sync.SyncInt32(mPlayers.mCurPlayer);
    if (reading)
        Refuse(mPlayers.mCurPlayer < 0 || mPlayers.mCurPlayer >= PlayerCount, "Bad player.");
    sync.SyncInt32(mShot.mPegsHitThisShot);
    if (v <= 13) {
        int reserved = 0;
        sync.SyncInt32(reserved);
    }
    if (v < 20 && reading)
        mFlow.mSlowMotionAllowed = true;

    sync.SyncInt32(mSetup.mNumOrange);
    sync.SyncInt32(mLevel.mBucketMoverTarget);
    if (v >= 3) {
        sync.SyncInt32(mShot.mShotRandomA);
        sync.SyncInt32(mShot.mShotRandomB);
        sync.SyncInt32(mPresentation.mBannerTextId);
        sync.SyncInt32(mShot.mBallInPlayTicks);
    }
    if (v >= 5)
        sync.SyncInt32(mAim.mLoadDelay);
    if (v >= 8) {
        for (int& character : mPlayers.mCharacters) {
            sync.SyncInt32(character);
            if (reading)
                Refuse(character < 0 || character > CharacterMgr::LastCharacterId, "Bad character.");
        }
    }
    if (v >= 9) {
        sync.SyncInt32(mPresentation.mSummaryTextId);
        if (v < 13) {
            int reserved = 0;
            sync.SyncInt32(reserved);
        }
    }
    if (v >= 10) {
        sync.SyncInt32(mPlayers.mSkill[0]);
        sync.SyncInt32(mPlayers.mSkill[1]);
    }
    if (v >= 11) {
        sync.SyncInt32(mAim.mAiLastFlipTick);
        sync.SyncInt32(mAim.mAiNextFlipTick);
        sync.SyncInt32(mAim.mAiFlipAt);
        sync.SyncInt32(mShot.mNudgeTicks);
        sync.SyncInt32(mShot.mSpinPrize[0]);
        if (v >= 46)
            sync.SyncInt32(mShot.mSpinPrize[1]);
    }
    if (v < 46 && reading)
        mShot.mSpinPrize[1] = -1;
    if (v >= 13) {
        sync.SyncInt32(mTally.mClearStepsExtra);
        sync.SyncInt32(mTally.mClearStepsDone);
    } else if (reading) {
        mTally.mClearStepsExtra = mTally.mClearStepsDone = 0;
    }
    if (v >= 17)
        sync.SyncInt32(mShot.mStuckHelpTicks);
    else if (reading)
        mShot.mStuckHelpTicks = 0;
    if (v >= 20)
        sync.SyncInt32(mPowers.mTripleAnimTicks);
    else if (reading)
        mPowers.mTripleAnimTicks = 0;
    if (v >= 67)
        sync.SyncInt32(mPowers.mShotBonusAnimTicks);
    else if (reading)
        mPowers.mShotBonusAnimTicks = 0;
    if (v >= 23)
        sync.SyncString(mPresentation.mStatusText);
    else if (reading)
        mPresentation.mStatusText.clear();
    if (v >= 30) {
        sync.SyncInt32(mPresentation.mFreeBallTextId);
        sync.SyncInt32(mShot.mFlipperHitStreak);
        SyncSequence(sync, mShot.mShotHits, SyncShotHit, DataSyncCountLimit);
    } else if (reading) {
        mPresentation.mFreeBallTextId = 0;
        mShot.mShotHits.clear();
    }

    if (v >= 76) {
        LightningRod& rod = *mLightningRod;
        SyncRawInt32(sync, rod.mState);
        sync.SyncInt32(rod.mZapX);
        sync.SyncFloat(rod.mBaseY);
        sync.SyncInt32(rod.mX);
        sync.SyncFloat(rod.mY);
        sync.SyncFloat(rod.mVelY);
        sync.SyncFloat(rod.mTopY);
        sync.SyncFloat(rod.mRestY);
        sync.SyncInt32(rod.mStateTicks);
        sync.SyncInt32(rod.mBobTicks);
        sync.SyncInt32(rod.mRingTicks);
        SyncIntVector(sync, rod.mRings);
    }

    if (v >= 31)
        sync.SyncInt32(mShot.mOrangesHitThisShot);
    else if (reading)
        mShot.mOrangesHitThisShot = 0;
    if (v >= 36)
        sync.SyncInt32(mLevel.mProgress);
    else if (reading)
        mLevel.mProgress = 10;
    if (v >= 40) {
        for (int p = 0; p < PlayerCount; ++p) {
            SyncByte(sync, mPowers.mTripleScoreTurns[p]);
            SyncByte(sync, mPowers.mMagicHatTurns[p]);
        }
    } else if (reading) {
        mPowers.mTripleScoreTurns.fill(0);
        mPowers.mMagicHatTurns.fill(0);
    }
    if (v >= 42) {
        sync.SyncInt32(mLevel.mLevelRetries);
        mLevel.mPlayerStats[0].Sync(sync);
        if (mPlayers.mDuel)
            mLevel.mPlayerStats[1].Sync(sync);
    }
    if (v >= 43) {
        int pegsHit = static_cast<int>(mLevel.mPegsHitInLevel);
        sync.SyncIntAsUInt16(pegsHit);
        mLevel.mPegsHitInLevel = static_cast<unsigned int>(pegsHit);
    } else if (reading) {
        mLevel.mPegsHitInLevel = 0;
    }
    if (v >= 46)
        SyncByte(sync, mShot.mGreensHitThisShot);
    else if (reading)
        mShot.mGreensHitThisShot = mShot.mGreenHitThisShot ? 1 : 0;

    if (v >= 47) {
        const bool hasAssistAngle = SyncPresence(sync, mAim.mAssistAngle != 0);
        sync.SyncBool(mLevel.mSlowMotionDone);
        sync.SyncBool(mShot.mZenThisShot);
        sync.SyncBool(mShot.mHadContact);
        sync.SyncBool(mShot.mHitFarFromAim);
        sync.SyncBool(mShot.mHitBeyondGuide);
        sync.SyncBool(mPresentation.mResultShown);
        sync.SyncBool(mLevel.mCheerDone);
        sync.ResetBitPacking();
        // The assist's angle becomes the aim angle when the assist shoots.
        if (hasAssistAngle)
            SyncFiniteFloat(sync, mAim.mAssistAngle, "Bad aim angle.");
    } else if (reading) {
        mLevel.mSlowMotionDone = mShot.mZenThisShot = mPresentation.mResultShown = mLevel.mCheerDone = false;
    }
    if (v >= 51) {
        sync.SyncInt32(mAim.mFireMouseX);
        sync.SyncInt32(mAim.mFireMouseY);
    }
    if (v >= 55) {
        int reserved = 0;
        sync.SyncInt32(reserved);
        sync.SyncInt32(mLevel.mBucketStreak);
    }
    if (v >= 56) {
        int reserved = 0;
        sync.SyncInt32(reserved);
    }
    if (v >= 59) {
        sync.SyncInt32(mLevel.mLevelStartScores[0]);
        sync.SyncInt32(mLevel.mLevelStartScores[1]);
    } else if (reading) {
        mLevel.mLevelStartScores = {0, 0};
    }
    if (v >= 60) {
        sync.SyncInt32(mPresentation.mBonusTextId);
        sync.SyncInt32(mShot.mShotStylePoints);
    } else if (reading) {
        mPresentation.mBonusTextId = mShot.mShotStylePoints = 0;
    }
    if (v >= 62)
        sync.SyncInt32(mLevel.mLastStyleTick);
    else if (reading)
        mLevel.mLastStyleTick = NoStyleTick;
    if (v >= 64) {
        sync.SyncBool(mLevel.mGreenHitThisLevel);
        sync.SyncBool(mShot.mLongShotArmed);
        sync.SyncBool(mPowers.mSuperShot);
        sync.SyncBool(mPowers.mUltraShot);
        sync.ResetBitPacking();
    }
    if (v >= 66)
        sync.SyncInt32(mLevel.mBucketBonusCount);
    if (v >= 67) {
        SyncByte(sync, mPowers.mShotBonusLevel[0]);
        SyncByte(sync, mPowers.mShotBonusLevel[1]);
    } else if (reading) {
        mPowers.mShotBonusLevel.fill(0);
    }

    if (v >= 71) {
        int count = MaxStyleRequirements;
        sync.SyncInt32(count);
        if (reading)
            Refuse(count < 0 || count > MaxStyleRequirements, "Bad style-shot requirements.");
        for (int id = 0; id < count; ++id)
            sync.SyncInt32(mSetup.mStyleShotsLeft[static_cast<std::size_t>(id)]);
    } else if (v >= 69) {
        for (int id = 0; id < OldStyleRequirements; ++id)
            sync.SyncInt32(mSetup.mStyleShotsLeft[static_cast<std::size_t>(id)]);
    }
    if (v >= 78) {
        SyncIntVector(sync, mLevel.mStyleShotCounts);
        // Style ids index the counts: a short stored list is filled up.
        if (reading && mLevel.mStyleShotCounts.size() < static_cast<std::size_t>(StyleShotCount))
            mLevel.mStyleShotCounts.resize(StyleShotCount, 0);
        sync.SyncInt32(mLevel.mLevelStylePoints);
    }

    SyncPhysObjRef(sync, mLevel.mPurplePeg);
    if (reading)
        Refuse(mLevel.mPurplePeg && !mLevel.mPurplePeg->mPegInfo, "Bad peg reference.");

    const int typesStored = PowerTypesStored(v);
    for (int p = 0; p < PlayerCount; ++p) {
        sync.SyncInt32(mPlayers.mScores[p]);
        sync.SyncInt32(mPlayers.mBallsLeft[p]);
        sync.SyncString(mPlayers.mPlayerNames[p]);
        SyncPowerType(sync, mPlayers.mPlayerPowers[p], typesStored);
        SyncPowerType(sync, mPowers.mPermanentPower[p], typesStored);
        for (int type = 0; type < typesStored; ++type)
            sync.SyncInt32(PowerTurns(type, p));
    }

    sync.SyncFloat(mLevel.mLastClearX);
    sync.SyncFloat(mLevel.mLastClearY);
    SyncFiniteFloat(sync, mShot.mBallX, "Bad ball position.");
    SyncFiniteFloat(sync, mShot.mBallY, "Bad ball position.");

    SyncPegList(sync, mLevel.mLevelPegs);
    SyncPegList(sync, mLevel.mHitPegs);
    SyncPegSet(sync, mLevel.mOrangePegs);
    SyncPegSet(sync, mLevel.mOtherPegs);

    // A replay draws its prizes from the ball track.
    if (reading && mSetup.mReplay)
        mShot.mSpinPrize = {-1, -1};
}

void LogicMgr::SyncBallTrack(DataSync& sync)
{
    const int v = sync.GetVersion();
    const bool reading = sync.IsReading();
    DataReader* reader = sync.GetReader();

    if (reading) {
        int count = 0;
        sync.SyncInt32(count);
        Refuse(count < 0 || !reader->HasBytesLeft(static_cast<std::size_t>(count) * InputEventBytes),
               "Bad input event count.");
        mShot.mInputEvents.clear();
        for (int i = 0; i < count; ++i) {
            InputEvent event;
            sync.SyncInt32(event.tick);
            sync.SyncBool(event.released);
            sync.SyncBool(event.rightButton);
            sync.ResetBitPacking();
            mShot.mInputEvents.push_back(event);
        }
    } else if (sync.IsWriting()) {
        int count = static_cast<int>(mShot.mInputEvents.size());
        sync.SyncInt32(count);
        for (InputEvent& event : mShot.mInputEvents) {
            sync.SyncInt32(event.tick);
            sync.SyncBool(event.released);
            sync.SyncBool(event.rightButton);
            sync.ResetBitPacking();
        }
    } else {
        return;
    }

    if (!reading) {
        DataWriter& writer = *sync.GetWriter();
        sync.SyncInt32(mShot.mSpinPrize[0]);
        sync.SyncInt32(mShot.mSpinPrize[1]);
        // One group per ball from its first unwritten record: the count is
        // patched in once the ball's records are out.
        for (std::size_t i = 0; i < mShot.mBallTrack.size(); ++i) {
            if (mShot.mBallTrack[i].written)
                continue;
            const std::size_t countAt = writer.GetDataLength();
            int count = 0;
            int ballId = mShot.mBallTrack[i].ballId;
            int first = mShot.mBallTrack[i].tick;
            sync.SyncInt32(count);
            sync.SyncInt32(ballId);
            sync.SyncInt32(first);
            for (std::size_t j = i; j < mShot.mBallTrack.size(); ++j) {
                BallTrackRecord& record = mShot.mBallTrack[j];
                if (record.written || record.ballId != ballId)
                    continue;
                sync.SyncFloat(record.x);
                sync.SyncFloat(record.y);
                sync.SyncFloat(record.vx);
                sync.SyncFloat(record.vy);
                record.written = true;
                ++count;
            }
            writer.PatchInt32(count, countAt);
        }
        int end = 0;
        sync.SyncInt32(end);
        return;
    }

    mShot.mBallTrack.clear();
    if (!reader->HasBytesLeft(1))
        return;
    sync.SyncInt32(mShot.mSpinPrize[0]);
    if (v >= 46)
        sync.SyncInt32(mShot.mSpinPrize[1]);
    if (v < 24)
        return;

    const bool withVelocity = v >= 79;
    const std::size_t recordBytes = withVelocity ? 16 : 8;
    std::vector<BallTrackRecord> taken;
    for (int group = 0;; ++group) {
        int count = 0;
        sync.SyncInt32(count);
        if (count == 0)
            break;
        int ballId = 0;
        int first = 0;
        sync.SyncInt32(ballId);
        sync.SyncInt32(first);
        Refuse(count < 0 || !reader->HasBytesLeft(static_cast<std::size_t>(count) * recordBytes),
               "Bad ball track count.");
        // The replay compares sub-steps + 1 with the rules' counter.
        Refuse(static_cast<long long>(first) + count >= std::numeric_limits<int>::max(), "Bad ball track sub-step.");
        if (v < 29)
            ballId = group;
        for (int k = 0; k < count; ++k) {
            BallTrackRecord record;
            record.tick = first + k;
            record.ballId = ballId;
            // Already in a stream: a later save of the live shot must not write it again.
            record.written = true;
            sync.SyncFloat(record.x);
            sync.SyncFloat(record.y);
            if (!withVelocity)
                continue;
            sync.SyncFloat(record.vx);
            sync.SyncFloat(record.vy);
            Refuse(!std::isfinite(record.x) || !std::isfinite(record.y) || !std::isfinite(record.vx) ||
                       !std::isfinite(record.vy),
                   "Bad ball track record.");
            taken.push_back(record);
        }
    }
    // Latest first: the next record to play is the last one.
    std::stable_sort(taken.begin(), taken.end(), [](const BallTrackRecord& a, const BallTrackRecord& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.ballId < b.ballId;
    });
    mShot.mBallTrack.assign(taken.rbegin(), taken.rend());
}

void LogicMgr::SaveBallTrack(DataWriter& snapshot)
{
    DataSync sync(snapshot);
    sync.SetVersion(StreamVersion);
    SyncBallTrack(sync);
    snapshot.FlushBits();
}

void LogicMgr::SaveBallTrack()
{
    if (DataWriter* snapshot = mHost.match.GetNewestReplaySnapshot())
        SaveBallTrack(*snapshot);
}

} // namespace Kova
