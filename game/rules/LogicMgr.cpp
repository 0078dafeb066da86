#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/players/GameMode.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/Hole.h"
#include "game/physics/Poly.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "framework/sound/SoundInstance.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Kova {

namespace {

// The first player of the last random draw, shared by every board of the run (-1 none yet).
int gLastRandomFirstPlayer = -1;

constexpr int IntroLargeBackgroundWait = 30;
constexpr int DuelRulesIntroDelay = 50;
constexpr int DialogWaitTicks = 2;
constexpr int BannerRemoveTick = 200;
constexpr float GreenCandidateMaxY = 350;
constexpr int ShuffleSwaps = 1000;

bool IsPegType(const PhysObj& peg, int type)
{
    return peg.mPegInfo && peg.mPegInfo->mPegType == type;
}

} // namespace

LogicMgr::LogicMgr(const RulesHost& host) : mHost(host)
{
    mLightningRod = std::make_unique<LightningRod>(*this);
    Reset(true, false);
}

LogicMgr::~LogicMgr()
{
    mLightningRod.reset();
    if (mPresentation.mSighSound != nullptr) {
        mPresentation.mSighSound->Stop();
        mPresentation.mSighSound->Release();
        mPresentation.mSighSound = nullptr;
    }
    mLevel.mChainTarget = nullptr;
    mLevel.mPurplePeg = nullptr;
}

void LogicMgr::ResetFirstPlayerMemory()
{
    gLastRandomFirstPlayer = -1;
}

// ---- State -----------------------------------------------------------------

void LogicMgr::SetState(int state)
{
    if (state == RulesLevelIntro)
        mHost.flow.RenderTitleCard();
    mFlow.mStateSteps = 0;
    mFlow.mState = state;
}

void LogicMgr::Reset(bool fullReset, bool keepPegs)
{
    mAim.mHeldStep = HeldStep::None;
    mAim.mHeldShotBall = nullptr;
    SetState(RulesIdle);
    mLightningRod->Reset();
    mLevel.mChainTarget = nullptr;
    mLevel.mStyleShotCounts.assign(StyleShotCount, 0);
    mHost.match.SetGravity(DefaultBallGravity);

    mTally.mClearStepTimer = mTally.mClearStepsExtra = mTally.mClearStepsDone = 0;
    mShot.mLongShotArmed = mShot.mOrangeHitThisShot = mShot.mCaughtThisShot = mShot.mScoreFreeBallThisShot = false;
    mShot.mCoinFlipped = mShot.mGreenHitThisShot = mAim.mFlipperPressed = mAim.mButtonHeld = false;
    mAim.mAimFromMouse = mPresentation.mFlipperHint = mLevel.mDuelRulesShown = false;
    mPowers.mTripleScore = mFlow.mMagicHat = mPowers.mSuperShot = mPowers.mUltraShot = false;
    mLevel.mDuelGreenRefills = 0;
    mFlow.mIntroDelay = 0;
    mShot.mShotRandomA = mShot.mShotRandomB = 0;
    mPresentation.mBannerTextId = mShot.mBallInPlayTicks = mPresentation.mSummaryTextId = mPresentation.mBonusTextId = mPresentation.mFreeBallTextId = 0;
    mShot.mFlipperHitStreak = mShot.mOrangesHitThisShot = mShot.mGreensHitThisShot = 0;
    mShot.mZenThisShot = false;
    mPresentation.mStatusText.clear();
    mAim.mFireMouseX = mAim.mFireMouseY = 0;
    mShot.mHadContact = mShot.mHitBeyondGuide = mShot.mHitFarFromAim = false;
    mAim.mAimAngle = mAim.mAssistAngle = 0;
    mAim.mAimLockTicks = 0;
    mAim.mFireCocked = mAim.mFireRequested = mAim.mAssistFired = false;
    mAim.mCockTicks = 0;
    mAim.mFireSoundPending = false;
    // The replay and clear-mode flags are the board's settings for the level:
    // only a full reset clears them.
    mFlow.mFever = mShot.mBallStuck = mShot.mShotExtenderPending = mFlow.mSlowMotionAllowed = false;
    mLevel.mSlowMotionDone = mLevel.mAllClear = mPresentation.mResultShown = mLevel.mCheerDone = false;
    mLevel.mFlippersAdded = mLevel.mIntroSkipped = mLevel.mGreenHitThisLevel = false;
    mShot.mShotScore = mShot.mShotPegPoints = mShot.mShotStylePoints = mLevel.mLevelStylePoints = 0;
    mLevel.mMultiplier = mLevel.mSongSection = mPresentation.mScoreTextId = 0;
    mLevel.mPegsHitInLevel = 0;
    mPlayers.mCurPlayer = 0;
    mShot.mPegsHitThisShot = 0;
    mLevel.mBucketMoverTarget = 0;
    mAim.mLoadDelay = 0;
    mTally.mShownScore = mTally.mTallyPause = mTally.mFeverStartTick = 0;
    mPowers.mTripleAnimTicks = mPowers.mShotBonusAnimTicks = 0;
    mLevel.mProgress = mLevel.mLevelRetries = 0;
    mLevel.mBucketStreak = mLevel.mBucketBonusCount = 0;
    mLevel.mLastClearX = mLevel.mLastClearY = mShot.mBallX = mShot.mBallY = 0;
    mAim.mAiLastFlipTick = mAim.mAiNextFlipTick = mAim.mAiFlipAt = 0;
    mShot.mNudgeTicks = mShot.mStuckHelpTicks = 0;
    mAim.mKeyAimStep = 0.1f;
    mShot.mSpinPrize = {-1, -1};

    StopSighSound();

    if (!keepPegs) {
        mLevel.mPurplePeg = nullptr;
        mLevel.mLevelPegs.clear();
        mLevel.mOrangePegs.clear();
        mLevel.mOtherPegs.clear();
    }
    mLevel.mHitPegs.clear();
    mLevel.mLevelRecord.Clear();
    mShot.mInputEvents.clear();
    mShot.mBallTrack.clear();
    mShot.mBallTrack.reserve(BallTrackCapacity);
    mShot.mShotHits.clear();

    mPowers.mPowerTurns.fill(0);
    mPowers.mShotBonusLevel.fill(0);
    mPowers.mTripleScoreTurns.fill(0);
    mPowers.mMagicHatTurns.fill(0);
    for (ScoreStats& stats : mLevel.mPlayerStats)
        stats.Clear();

    if (fullReset) {
        mSetup.mStyleShotsLeft.fill(0);
        mSetup.mClearMode = false;
        mSetup.mReplay = false;
        mPlayers.mDuel = false;
        mPlayers.mScores = {0, 0};
        mPlayers.mBallsLeft = {0, 0};
        mPlayers.mCharacters = {0, 0};
        mLevel.mLevelStartScores = {0, 0};
        mPlayers.mPlayerNames = {"Player1", "Player2"};
        mPlayers.mPlayerPowers = {PowerGuide, PowerGuide};
        mPlayers.mComputer = {false, false};
        mPlayers.mSkill = {0, 0};
        mSetup.mNumOrange = 0;
    } else {
        mLevel.mLevelStartScores = mPlayers.mScores;
    }
}

void LogicMgr::StartLevel(TrophyInfo* challenge)
{
    // The board sets a challenge's balls and scores itself (AfterLevelLoaded);
    // every other mode starts its players afresh, and a duel draws who begins.
    StartLevel(challenge == nullptr, IsDuel(), false);
}

void LogicMgr::StartLevel(bool resetPlayers, bool randomFirstPlayer, bool keepPegs)
{
    const int previousPlayer = mPlayers.mCurPlayer == 1 ? 1 : 0;
    mHost.search.ResetSearch();
    Reset(false, keepPegs);

    if (mHost.records.HasProfile()) {
        mLevel.mProgress = mHost.records.GetProfileProgress();
        mLevel.mLevelRetries = mHost.records.GetProfileRetries();
    }
    if (resetPlayers) {
        for (int p = 0; p < PlayerCount; ++p) {
            mPlayers.mScores[p] = 0;
            mLevel.mLevelStartScores[p] = 0;
            mPlayers.mBallsLeft[p] = IsDuel() ? 6 : 10;
        }
    }
    mLevel.mBucketMoverTarget = 0;

    if (keepPegs) {
        for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs)
            peg->mPegInfo->ResetTimers();
    } else {
        // Flippers are drawn and updated after everything else.
        mHost.match.PutFlippersLast();
    }

    AimAtMouse(true);

    if (!mHost.widget.IsEditorOpen() && !keepPegs) {
        AssignOrangePegs();
        AssignPurplePeg();
        AssignGreenPegs();
    }

    mLevel.mMultiplier = GetScoreMultiplier(GetOrangePegsLeft());
    mLevel.mSongSection = GetSongSection(GetOrangePegsLeft());
    mFlow.mFever = false;
    mShot.mBallStuck = false;
    mLevel.mDuelGreenRefills = IsDuel() ? 1 : 0;

    if (!IsDuel()) {
        mPlayers.mCurPlayer = 0;
    } else if (randomFirstPlayer) {
        int first = RandomNumber() % 2;
        if (first == gLastRandomFirstPlayer)
            first = 1 - first;
        gLastRandomFirstPlayer = first;
        mPlayers.mCurPlayer = first;
    } else {
        mPlayers.mCurPlayer = previousPlayer;
    }

    ApplyBucketCover();
    mHost.hud.FinishScoreRollup();

    const int mode = View().level.mGameMode;
    if (mode == GameModeDemonstration ||
        (mode == GameModeAdventure && (mHost.records.IsAdventureFinished() || mHost.records.GetMaxAdventureLevelIndex() > 10)) ||
        mSetup.mReplay)
        mHost.hud.SelectCharacter(mPlayers.mCharacters[mPlayers.mCurPlayer], true);

    if (!mLevel.mLevelPegs.empty()) {
        if (resetPlayers || View().level.mLevelsStarted == 1) {
            mHost.hud.SetBallCount(0);
            mHost.hud.AddBallsToCounter(mPlayers.mBallsLeft[mPlayers.mCurPlayer], false);
        } else {
            mHost.hud.SetBallCount(mPlayers.mBallsLeft[mPlayers.mCurPlayer]);
        }
    }

    if (IsDuel() && randomFirstPlayer) {
        for (const RefPtr<PhysObj>& object : View().world.GetObjects())
            if (object->mId == "fever" && object->mShapeKind == ShapeKindHole)
                static_cast<Hole&>(*object).mScore /= 2;
    }

    TrophyInfo* challenge = View().level.mTrophy.Get();
    if (challenge != nullptr && !mSetup.mReplay) {
        for (int type = 0; type < PowerTypeCount; ++type)
            for (int p = 0; p < PlayerCount; ++p)
                PowerTurns(type, p) += challenge->mPowerups[static_cast<std::size_t>(type)];
        if (challenge->mGravityMod != 1.0f)
            mHost.match.SetGravity(View().world.GetGravity() * challenge->mGravityMod);
        if (challenge->mProjSpeedMod != 1.0f) {
            if (Gun* gun = mHost.match.GetGun())
                gun->mShotSpeed *= challenge->mProjSpeedMod;
        }
        mPowers.mMagicHatTurns[mPlayers.mCurPlayer] += challenge->mMagicHat;
        mPowers.mTripleScoreTurns[mPlayers.mCurPlayer] += challenge->mTripleScore;
        if (challenge->mNoGreens) {
            for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs)
                if (IsPegType(*peg, PegTypeGreen))
                    peg->SetPegType(PegTypeBlue);
        }
    }

    HideAllPegs();
}

void LogicMgr::SetPlayerCharacters(int first, int second, bool select)
{
    mPlayers.mCharacters = {first, second};
    if (select)
        mHost.hud.SelectCharacter(mPlayers.mCharacters[mPlayers.mCurPlayer], false);
}

// ---- Peg colouring -----------------------------------------------------------

template <class Vec>
void LogicMgr::Shuffle(Vec& items)
{
    if (items.size() < 2)
        return;
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < ShuffleSwaps; ++i) {
        const int a = RandomNumber() % count;
        const int b = RandomNumber() % count;
        std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
    }
}

void LogicMgr::AssignOrangePegs()
{
    std::vector<RefPtr<PhysObj>> candidates;
    for (const RefPtr<PhysObj>& object : View().world.GetObjects()) {
        if (!object->mPegInfo)
            continue;
        object->mPegInfo->mHighlightSteps = 0;
        object->mPegInfo->SetHitState(false);
        object->SetCollidableAndVisible(true);
        mLevel.mLevelPegs.push_back(object);
        if (!object->mPegInfo->mVariable) {
            if (IsPegType(*object, PegTypeOrange))
                mLevel.mOrangePegs.insert(object);
            else
                mLevel.mOtherPegs.insert(object);
        } else {
            object->SetPegType(PegTypeBlue);
            candidates.push_back(object);
        }
    }
    Shuffle(candidates);
    const std::size_t target = static_cast<std::size_t>(mSetup.mNumOrange != 0 ? mSetup.mNumOrange : 25);
    while (mLevel.mOrangePegs.size() < target && !candidates.empty()) {
        mLevel.mOrangePegs.insert(candidates.back());
        candidates.pop_back();
    }
    for (const RefPtr<PhysObj>& peg : candidates)
        mLevel.mOtherPegs.insert(peg);

    const bool keepAuthorColours = mHost.records.IsPlayingFurthestLevel();
    for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs)
        if (!IsPegType(*peg, PegTypeBlue) && !keepAuthorColours)
            peg->SetPegType(PegTypeBlue);
    for (const RefPtr<PhysObj>& peg : mLevel.mOrangePegs)
        peg->SetPegType(PegTypeOrange);
}

void LogicMgr::AssignGreenPegs()
{
    if (mHost.records.GetMaxAdventureLevelIndex() < 1)
        return;
    int wanted = IsDuel() ? 1 : 2;
    float lastX = -1000;
    float lastY = -1000;
    for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs) {
        if (IsPegType(*peg, PegTypeGreen)) {
            --wanted;
            lastX = peg->GetCenterX();
            lastY = peg->GetCenterY();
        }
    }

    std::vector<RefPtr<PhysObj>> candidates;
    for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs)
        if (IsPegType(*peg, PegTypeBlue) && peg->GetCenterY() < GreenCandidateMaxY)
            candidates.push_back(peg);
    if (candidates.empty()) {
        for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs)
            if (IsPegType(*peg, PegTypeBlue) && peg->mPegInfo->mVariable)
                candidates.push_back(peg);
    }
    Shuffle(candidates);

    for (int pass = 0; pass < 2 && wanted > 0; ++pass) {
        for (const RefPtr<PhysObj>& peg : candidates) {
            if (wanted <= 0)
                break;
            if (IsPegType(*peg, PegTypeGreen))
                continue;
            if (pass == 0) {
                const float dx = peg->GetCenterX() - lastX;
                const float dy = peg->GetCenterY() - lastY;
                if (dx * dx + dy * dy < GreenSpacingSquared)
                    continue;
                lastX = peg->GetCenterX();
                lastY = peg->GetCenterY();
            }
            peg->SetPegType(PegTypeGreen);
            if (mFlow.mState != RulesIdle)
                peg->mPegInfo->StartHighlight(PegHighlightDealt);
            --wanted;
        }
    }
}

void LogicMgr::AssignPurplePeg()
{
    if (mHost.records.GetMaxAdventureLevelIndex() < 2)
        return;
    std::vector<RefPtr<PhysObj>> candidates;
    for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs) {
        if (IsPegType(*peg, PegTypePurple) && peg != mLevel.mPurplePeg) {
            // One placed by the level's author.
            mLevel.mPurplePeg = peg;
            return;
        }
        if (IsPegType(*peg, PegTypeBlue))
            candidates.push_back(peg);
    }
    if (candidates.empty())
        return;
    if (mLevel.mPurplePeg && !IsPegType(*mLevel.mPurplePeg, PegTypeOrange) && !mLevel.mPurplePeg->mPegInfo->mHit)
        mLevel.mPurplePeg->SetPegType(PegTypeBlue);
    mLevel.mPurplePeg = nullptr;
    mLevel.mPurplePeg = candidates[static_cast<std::size_t>(RandomNumber() % static_cast<int>(candidates.size()))];
    mLevel.mPurplePeg->SetPegType(PegTypePurple);
    if (mFlow.mState != RulesIdle)
        mLevel.mPurplePeg->mPegInfo->StartHighlight(PegHighlightDealt);
}

// ---- Queries ---------------------------------------------------------------------

int LogicMgr::GetTargetPegsLeft() const
{
    return GetOrangePegsLeft() + (mSetup.mClearMode ? GetOtherPegsLeft() : 0);
}

PhysObj* LogicMgr::GetLastTargetPeg() const
{
    if (!mLevel.mOrangePegs.empty())
        return mLevel.mOrangePegs.begin()->Get();
    if (!mLevel.mOtherPegs.empty())
        return mLevel.mOtherPegs.begin()->Get();
    return nullptr;
}

std::vector<PhysObj*> LogicMgr::GetUnhitGreenPegs() const
{
    std::vector<PhysObj*> pegs;
    for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs)
        if (IsPegType(*peg, PegTypeGreen))
            pegs.push_back(peg.Get());
    return pegs;
}

std::vector<PhysObj*> LogicMgr::GetOpenTargetPegs() const
{
    std::vector<PhysObj*> pegs;
    auto take = [&pegs](const PegSet& set) {
        for (const RefPtr<PhysObj>& peg : set)
            if (peg->mVisible && !peg->mPegInfo->mHit)
                pegs.push_back(peg.Get());
    };
    take(mLevel.mOrangePegs);
    if (mSetup.mClearMode)
        take(mLevel.mOtherPegs);
    return pegs;
}

bool LogicMgr::HasPlayerWon() const
{
    if (IsDuel())
        return mPlayers.mScores[0] > mPlayers.mScores[1];
    if (mSetup.mClearMode)
        return mLevel.mOrangePegs.empty() && mLevel.mOtherPegs.empty();
    return mLevel.mOrangePegs.empty();
}

bool LogicMgr::IsLevelDone(bool honourNoForceWin)
{
    TrophyInfo* challenge = View().level.mTrophy.Get();
    if (View().level.mGameMode == GameModeChallenge && !IsDuel() && challenge != nullptr &&
        mHost.match.IsChallengeGoalMet() && !(honourNoForceWin && challenge->mNoForceWin))
        return true;
    if (mSetup.mClearMode)
        return mLevel.mOrangePegs.empty() && mLevel.mOtherPegs.empty();
    return mLevel.mOrangePegs.empty();
}

int LogicMgr::CountStyleShotsStillRequired() const
{
    int count = 0;
    for (const int left : mSetup.mStyleShotsLeft)
        count += std::max(left, 0);
    return count;
}

int LogicMgr::CountStyleShotKinds() const
{
    return static_cast<int>(std::count_if(mLevel.mStyleShotCounts.begin(), mLevel.mStyleShotCounts.end(),
                                          [](int count) { return count > 0; }));
}

// ---- Update ------------------------------------------------------------------------

void LogicMgr::Update()
{
    if (mSetup.mReplay && mFlow.mState == RulesBallInPlay) {
        while (!mShot.mInputEvents.empty() && mShot.mInputEvents.front().tick <= mFlow.mStateSteps) {
            const InputEvent event = mShot.mInputEvents.front();
            mShot.mInputEvents.pop_front();
            if (event.released)
                MouseUp(event.rightButton ? -1 : 1, true);
            else
                MouseDown(mAim.mLastMouseX, mAim.mLastMouseY, event.rightButton ? -1 : 1, true, true);
        }
    }
    assert(mAim.mHeldStep == HeldStep::None && "a held step is finished before the next one");
    if (mAim.mAimLockTicks > 0)
        --mAim.mAimLockTicks;
    UpdateGun();
    if (mAim.mHeldStep == HeldStep::None)
        UpdateAfterGun();
}

void LogicMgr::FinishStep()
{
    const HeldStep held = mAim.mHeldStep;
    assert(held != HeldStep::None && "only a held step is finished");
    mAim.mHeldStep = HeldStep::None;
    if (held != HeldStep::AfterGunShot)
        return;
    const RefPtr<Ball> ball = std::move(mAim.mHeldShotBall);
    mAim.mHeldShotBall = nullptr;
    FinishGunShot(*ball);
    UpdateAfterGun();
}

void LogicMgr::UpdateAfterGun()
{
    mLightningRod->Update();
    if (View().slowMotion.mSkipPhysics)
        return;
    ++mFlow.mStateSteps;
    if (mLevel.mBucketMoverTarget != 0)
        MoveBucketMovers();
    if (mTally.mClearStepTimer != 0) {
        if (--mTally.mClearStepTimer == 0)
            ClearNextPeg();
    }

    switch (mFlow.mState) {
    case RulesExtraBall:
        UpdateExtraBall();
        break;
    case RulesLevelIntro:
        UpdateIntro();
        break;
    case RulesWaitForDialogs:
        UpdateWaitForDialogs();
        break;
    case RulesAiming:
        UpdateAiming();
        break;
    case RulesBallInPlay:
        UpdateBallInPlay();
        break;
    case RulesTurnEnd:
        UpdateTurnEnd();
        break;
    case RulesCoinFlip:
        UpdateCoinFlip();
        break;
    case RulesShotEnd:
        UpdateShotEnd();
        break;
    case RulesZenSearch:
        UpdateZenSearch();
        break;
    case RulesLevelOver:
        UpdateLevelOver();
        break;
    default:
        break;
    }
}

void LogicMgr::UpdateExtraBall()
{
    if (mHost.hud.IsBallCounterIdle())
        ReadyShot();
}

void LogicMgr::HideAllPegs()
{
    if (mLevel.mLevelPegs.empty())
        return;
    SetState(RulesLevelIntro);
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs)
        peg->mVisible = false;
    mPresentation.mBannerTextId = mPresentation.mSummaryTextId = mPresentation.mBonusTextId = mPresentation.mFreeBallTextId = 0;
    mHost.widget.CollectEmitters();
}

void LogicMgr::UpdateIntro()
{
    if (View().level.mLargeBackground && mFlow.mStateSteps < IntroLargeBackgroundWait)
        return;

    bool revealed = false;
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs) {
        if (peg->mCollidable && !peg->mVisible) {
            peg->mVisible = true;
            if (!IsPegType(*peg, PegTypeBlue))
                peg->mPegInfo->StartHighlight(PegHighlightCleared);
            revealed = true;
            break;
        }
    }
    if (revealed || mHost.match.IsTitleEntryRunning()) {
        mFlow.mIntroDelay = 1;
        return;
    }

    if (IsDuel() && !mLevel.mDuelRulesShown && mHost.records.AreTipsOn()) {
        mLevel.mDuelRulesShown = true;
        mHost.match.SetBoardDialogUp(true);
        const bool slideIn = !mLevel.mIntroSkipped;
        mHost.flow.ShowMessageDialog(
            "Duel Rules", "Continue",
            {"Players ^00FF00^take turns^oldclr^ shooting the ball.\n\n",
             "The goal is to ^00FF00^score more points^oldclr^ than your opponent.\n\n",
             "You are ^FF4444^penalized^oldclr^ if you ^00FF00^fail to hit an orange peg^oldclr^ on a shot!"},
            340, slideIn);
        mFlow.mIntroDelay = DuelRulesIntroDelay;
        if (mLevel.mIntroSkipped)
            mLevel.mIntroSkipped = false;
        return;
    }
    if (mHost.flow.IsAnyDialogOpen())
        return;
    if (mFlow.mIntroDelay > 0) {
        --mFlow.mIntroDelay;
    } else {
        FinishIntro();
        mHost.match.StartTitleCardExit();
    }
}

void LogicMgr::FinishIntro()
{
    const bool slideIn = !mLevel.mIntroSkipped;
    mLevel.mIntroSkipped = false;
    if (View().level.mCharacterForced) {
        StartFirstTurn();
        return;
    }
    if (mHost.records.HasProfile()) {
        const int mode = View().level.mGameMode;
        if (mHost.records.LevelHasStageDialog()) {
            if (!mHost.match.ShowStartDialog(StartDialog::Stage, slideIn))
                mHost.match.ShowStartDialog(StartDialog::Character, slideIn);
        } else if (mode == GameModeAdventure) {
            mHost.match.ShowStartDialog(mLevel.mProgress < 11 ? StartDialog::Stage : StartDialog::Character, slideIn);
        } else if (mode == GameModeQuickPlay || mode == GameModeDuel || mode == GameModeChallenge) {
            mHost.match.ShowStartDialog(StartDialog::Character, slideIn);
        }
    }
    SetState(RulesWaitForDialogs);
}

void LogicMgr::UpdateWaitForDialogs()
{
    if (mFlow.mStateSteps <= DialogWaitTicks || !mHost.hud.IsBallCounterIdle())
        return;
    if (!View().dialogs.boardDialogUp) {
        StartFirstTurn();
    } else if (mFlow.mStateSteps >= BannerRemoveTick && mPresentation.mBannerTextId != 0) {
        mHost.effects.GetTexts().RemoveText(mPresentation.mBannerTextId);
        mPresentation.mBannerTextId = 0;
    }
}

void LogicMgr::ClearIntroTexts()
{
    mHost.effects.GetTexts().RemoveText(mPresentation.mBannerTextId);
    mHost.effects.GetTexts().RemoveText(mPresentation.mSummaryTextId);
    mPresentation.mBannerTextId = mPresentation.mSummaryTextId = 0;
}

void LogicMgr::StartFirstTurn()
{
    ClearIntroTexts();
    StartTurn(false);
}

void LogicMgr::SkipIntro()
{
    if (mFlow.mState != RulesLevelIntro)
        return;
    mLevel.mIntroSkipped = true;
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs) {
        if (peg->mCollidable) {
            peg->mVisible = true;
            peg->mPegInfo->mHighlightSteps = 0;
        }
    }
    mHost.match.FinishTitleCurves();
    FloatingTextMgr& texts = mHost.effects.GetTexts();
    for (int* id : {&mPresentation.mBannerTextId, &mPresentation.mSummaryTextId, &mPresentation.mBonusTextId, &mPresentation.mScoreTextId}) {
        texts.RemoveText(*id);
        *id = 0;
    }
    mHost.hud.FinishScoreRollup();
    mHost.hud.SetBallCount(mPlayers.mBallsLeft[mPlayers.mCurPlayer]);
}

// ---- Turns ---------------------------------------------------------------------------

void LogicMgr::StartTurn(bool switchPlayer)
{
    mHost.hud.SetZenGlow(false);
    if (mSetup.mReplay) {
        SetState(RulesLevelOver);
        return;
    }
    const bool outOfBalls = IsDuel() ? (mPlayers.mBallsLeft[0] <= 0 && mPlayers.mBallsLeft[1] <= 0) : mPlayers.mBallsLeft[0] <= 0;
    if (outOfBalls) {
        EndLevel();
        return;
    }
    if (mAim.mButtonHeld) {
        if (CurrentHasPower(PowerFlippers))
            SwingFlippers(false);
        mAim.mButtonHeld = false;
    }
    if (IsDuel()) {
        const bool wasComputer = mPlayers.mComputer[mPlayers.mCurPlayer];
        if (switchPlayer && mPlayers.mBallsLeft[1 - mPlayers.mCurPlayer] > 0)
            mPlayers.mCurPlayer = 1 - mPlayers.mCurPlayer;
        if (wasComputer && !mPlayers.mComputer[mPlayers.mCurPlayer])
            AimAtMouse(true);
        mHost.hud.SetBallCount(mPlayers.mBallsLeft[mPlayers.mCurPlayer]);
    }
    mHost.hud.SelectCharacter(mPlayers.mCharacters[mPlayers.mCurPlayer], false);
    ShowTurnBanner();
    ShowTip();

    if (IsDuel() || mLevel.mBucketStreak < 0)
        mLevel.mBucketStreak = 0;
    else
        mLevel.mBucketStreak = -mLevel.mBucketStreak;

    mAim.mLoadDelay = 0;
    mShot.mShotScore = mShot.mShotPegPoints = mShot.mShotStylePoints = mPresentation.mScoreTextId = 0;
    mTally.mClearStepTimer = mTally.mClearStepsExtra = mTally.mClearStepsDone = 0;
    mShot.mGreensHitThisShot = 0;
    mShot.mLongShotArmed = mShot.mOrangeHitThisShot = mShot.mCaughtThisShot = mShot.mScoreFreeBallThisShot = false;
    mShot.mShotExtenderPending = mPresentation.mFlipperHint = false;
    mPowers.mTripleScore = mFlow.mMagicHat = mPowers.mSuperShot = mPowers.mUltraShot = false;
    mLevel.mSlowMotionDone = mShot.mZenThisShot = false;
    if (Gun* gun = mHost.match.GetGun())
        gun->SetSuperGuide(false);
    mLevel.mLastClearX = mShot.mBallX = TurnCentreX;
    mLevel.mLastClearY = mShot.mBallY = TurnCentreY;

    CountDownPowers();
    if (mShot.mPegsHitThisShot > 0) {
        mShot.mPegsHitThisShot = 0;
        AssignPurplePeg();
    }
    if (mShot.mGreenHitThisShot) {
        mShot.mGreenHitThisShot = false;
        if (mLevel.mDuelGreenRefills > 0) {
            --mLevel.mDuelGreenRefills;
            AssignGreenPegs();
        }
    }
    if (CurrentHasPower(PowerZenBall))
        mShot.mZenThisShot = true;
    RefreshStatusText();
    ReadyShot();
}

void LogicMgr::ReadyShot()
{
    if (mSetup.mReplay) {
        SetState(RulesIdle);
        return;
    }
    mHost.search.ResetSearch();
    SetState(RulesAiming);
    if (!mHost.widget.KeepsBumperHolesOff())
        SetBumperHoles(true);

    mAim.mLoadDelay = 1;
    mPowers.mTripleAnimTicks = mPowers.mShotBonusAnimTicks = mShot.mStuckHelpTicks = mShot.mBallInPlayTicks = 0;
    mPresentation.mSummaryTextId = mPresentation.mBonusTextId = mPresentation.mFreeBallTextId = 0;
    mShot.mFlipperHitStreak = mShot.mOrangesHitThisShot = 0;
    mAim.mAiFlipAt = -1;
    mShot.mBallStuck = mAim.mFlipperPressed = mAim.mButtonHeld = false;
    mFlow.mSlowMotionAllowed = true;

    mHost.match.LoadBallIntoGun(mFlow.mMagicHat);
    mHost.hud.DropNextBall();
    Gun* gun = mHost.match.GetGun();
    if (gun == nullptr || !gun->HasLoadedBall())
        return;
    if (CurrentHasPower(PowerChainLightning))
        gun->ChargeLoadedBall();
    if (CurrentHasPower(PowerFireball))
        gun->MakeLoadedFireball();
    if (mPowers.mSuperShot)
        gun->mLoadedBall->SetBounceMode(mPowers.mUltraShot ? BounceModeUltra : BounceModeSuper);
}

// ---- Neighbours of later rules -----------------------------------------------------------

// The powers' flipper zones shuffle their pegs in another file.
template void LogicMgr::Shuffle(std::vector<RefPtr<PhysObj>>&);

void LogicMgr::ShowTip()
{
    ShowTipForTurn();
}

void LogicMgr::RefreshStatusText()
{
    GetStatusText();
}

void LogicMgr::ApplyBucketCover()
{
    TrophyInfo* challenge = View().level.mTrophy.Get();
    SetBucketCover(challenge != nullptr && challenge->mFreeballCovered);
}

} // namespace Kova
