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

LogicMgr::LogicMgr(std::unique_ptr<LogicBoard> board) : mBoard(std::move(board))
{
    mLightningRod = std::make_unique<LightningRod>(*this);
    Reset(true, false);
}

LogicMgr::~LogicMgr()
{
    mLightningRod.reset();
    if (mSighSound != nullptr) {
        mSighSound->Stop();
        mSighSound->Release();
        mSighSound = nullptr;
    }
    mChainTarget = nullptr;
    mPurplePeg = nullptr;
}

void LogicMgr::ResetFirstPlayerMemory()
{
    gLastRandomFirstPlayer = -1;
}

// ---- State -----------------------------------------------------------------

void LogicMgr::SetState(int state)
{
    if (state == RulesLevelIntro)
        mBoard->RenderTitleCard();
    mStateSteps = 0;
    mState = state;
}

void LogicMgr::Reset(bool fullReset, bool keepPegs)
{
    mHeldStep = HeldStep::None;
    mHeldShotBall = nullptr;
    SetState(RulesIdle);
    mLightningRod->Reset();
    mChainTarget = nullptr;
    mStyleShotCounts.assign(StyleShotCount, 0);
    mBoard->SetGravity(DefaultBallGravity);

    mClearStepTimer = mClearStepsExtra = mClearStepsDone = 0;
    mLongShotArmed = mOrangeHitThisShot = mCaughtThisShot = mScoreFreeBallThisShot = false;
    mCoinFlipped = mGreenHitThisShot = mFlipperPressed = mButtonHeld = false;
    mAimFromMouse = mFlipperHint = mDuelRulesShown = false;
    mTripleScore = mMagicHat = mSuperShot = mUltraShot = false;
    mDuelGreenRefills = 0;
    mIntroDelay = 0;
    mShotRandomA = mShotRandomB = 0;
    mBannerTextId = mBallInPlayTicks = mSummaryTextId = mBonusTextId = mFreeBallTextId = 0;
    mFlipperHitStreak = mOrangesHitThisShot = mGreensHitThisShot = 0;
    mZenThisShot = false;
    mStatusText.clear();
    mFireMouseX = mFireMouseY = 0;
    mHadContact = mHitBeyondGuide = mHitFarFromAim = false;
    mAimAngle = mAssistAngle = 0;
    mAimLockTicks = 0;
    mFireCocked = mFireRequested = mAssistFired = false;
    mCockTicks = 0;
    mFireSoundPending = false;
    // The replay and clear-mode flags are the board's settings for the level:
    // only a full reset clears them.
    mFever = mBallStuck = mShotExtenderPending = mSlowMotionAllowed = false;
    mSlowMotionDone = mAllClear = mResultShown = mCheerDone = false;
    mFlippersAdded = mIntroSkipped = mGreenHitThisLevel = false;
    mShotScore = mShotPegPoints = mShotStylePoints = mLevelStylePoints = 0;
    mMultiplier = mSongSection = mScoreTextId = 0;
    mPegsHitInLevel = 0;
    mCurPlayer = 0;
    mPegsHitThisShot = 0;
    mBucketMoverTarget = 0;
    mLoadDelay = 0;
    mShownScore = mTallyPause = mFeverStartTick = 0;
    mTripleAnimTicks = mShotBonusAnimTicks = 0;
    mProgress = mLevelRetries = 0;
    mBucketStreak = mBucketBonusCount = 0;
    mLastClearX = mLastClearY = mBallX = mBallY = 0;
    mAiLastFlipTick = mAiNextFlipTick = mAiFlipAt = 0;
    mNudgeTicks = mStuckHelpTicks = 0;
    mKeyAimStep = 0.1f;
    mSpinPrize = {-1, -1};

    StopSighSound();

    if (!keepPegs) {
        mPurplePeg = nullptr;
        mLevelPegs.clear();
        mOrangePegs.clear();
        mOtherPegs.clear();
    }
    mHitPegs.clear();
    mLevelRecord.Clear();
    mInputEvents.clear();
    mBallTrack.clear();
    mBallTrack.reserve(BallTrackCapacity);
    mShotHits.clear();

    mPowerTurns.fill(0);
    mShotBonusLevel.fill(0);
    mTripleScoreTurns.fill(0);
    mMagicHatTurns.fill(0);
    for (ScoreStats& stats : mPlayerStats)
        stats.Clear();

    if (fullReset) {
        mStyleShotsLeft.fill(0);
        mClearMode = false;
        mReplay = false;
        mDuel = false;
        mScores = {0, 0};
        mBallsLeft = {0, 0};
        mCharacters = {0, 0};
        mLevelStartScores = {0, 0};
        mPlayerNames = {"Player1", "Player2"};
        mPlayerPowers = {PowerGuide, PowerGuide};
        mComputer = {false, false};
        mSkill = {0, 0};
        mNumOrange = 0;
    } else {
        mLevelStartScores = mScores;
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
    const int previousPlayer = mCurPlayer == 1 ? 1 : 0;
    mBoard->ResetSearch();
    Reset(false, keepPegs);

    if (mBoard->HasProfile()) {
        mProgress = mBoard->GetProfileProgress();
        mLevelRetries = mBoard->GetProfileRetries();
    }
    if (resetPlayers) {
        for (int p = 0; p < PlayerCount; ++p) {
            mScores[p] = 0;
            mLevelStartScores[p] = 0;
            mBallsLeft[p] = IsDuel() ? 6 : 10;
        }
    }
    mBucketMoverTarget = 0;

    if (keepPegs) {
        for (const RefPtr<PhysObj>& peg : mLevelPegs)
            peg->mPegInfo->ResetTimers();
    } else {
        // Flippers are drawn and updated after everything else.
        PhysObjList& objects = mBoard->GetObjects();
        std::stable_partition(objects.begin(), objects.end(),
                              [](const RefPtr<PhysObj>& object) { return object->mId != "flipper"; });
    }

    AimAtMouse(true);

    if (!mBoard->IsEditorOpen() && !keepPegs) {
        AssignOrangePegs();
        AssignPurplePeg();
        AssignGreenPegs();
    }

    mMultiplier = GetScoreMultiplier(GetOrangePegsLeft());
    mSongSection = GetSongSection(GetOrangePegsLeft());
    mFever = false;
    mBallStuck = false;
    mDuelGreenRefills = IsDuel() ? 1 : 0;

    if (!IsDuel()) {
        mCurPlayer = 0;
    } else if (randomFirstPlayer) {
        int first = RandomNumber() % 2;
        if (first == gLastRandomFirstPlayer)
            first = 1 - first;
        gLastRandomFirstPlayer = first;
        mCurPlayer = first;
    } else {
        mCurPlayer = previousPlayer;
    }

    ApplyBucketCover();
    mBoard->FinishScoreRollup();

    const int mode = mBoard->GetGameMode();
    if (mode == GameModeDemonstration ||
        (mode == GameModeAdventure && (mBoard->IsAdventureFinished() || mBoard->GetMaxAdventureLevelIndex() > 10)) ||
        mReplay)
        mBoard->SelectCharacter(mCharacters[mCurPlayer], true);

    if (!mLevelPegs.empty()) {
        if (resetPlayers || mBoard->GetLevelsStarted() == 1) {
            mBoard->SetBallCount(0);
            mBoard->AddBallsToCounter(mBallsLeft[mCurPlayer], false);
        } else {
            mBoard->SetBallCount(mBallsLeft[mCurPlayer]);
        }
    }

    if (IsDuel() && randomFirstPlayer) {
        for (const RefPtr<PhysObj>& object : mBoard->GetObjects())
            if (object->mId == "fever" && object->mShapeKind == ShapeKindHole)
                static_cast<Hole&>(*object).mScore /= 2;
    }

    TrophyInfo* challenge = mBoard->GetChallenge();
    if (challenge != nullptr && !mReplay) {
        for (int type = 0; type < PowerTypeCount; ++type)
            for (int p = 0; p < PlayerCount; ++p)
                PowerTurns(type, p) += challenge->mPowerups[static_cast<std::size_t>(type)];
        if (challenge->mGravityMod != 1.0f)
            mBoard->SetGravity(mBoard->GetGravity() * challenge->mGravityMod);
        if (challenge->mProjSpeedMod != 1.0f) {
            if (Gun* gun = mBoard->GetGun())
                gun->mShotSpeed *= challenge->mProjSpeedMod;
        }
        mMagicHatTurns[mCurPlayer] += challenge->mMagicHat;
        mTripleScoreTurns[mCurPlayer] += challenge->mTripleScore;
        if (challenge->mNoGreens) {
            for (const RefPtr<PhysObj>& peg : mLevelPegs)
                if (IsPegType(*peg, PegTypeGreen))
                    peg->SetPegType(PegTypeBlue);
        }
    }

    HideAllPegs();
}

void LogicMgr::SetPlayerCharacters(int first, int second, bool select)
{
    mCharacters = {first, second};
    if (select)
        mBoard->SelectCharacter(mCharacters[mCurPlayer], false);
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
    for (const RefPtr<PhysObj>& object : mBoard->GetObjects()) {
        if (!object->mPegInfo)
            continue;
        object->mPegInfo->mHighlightSteps = 0;
        object->mPegInfo->SetHitState(false);
        object->SetCollidableAndVisible(true);
        mLevelPegs.push_back(object);
        if (!object->mPegInfo->mVariable) {
            if (IsPegType(*object, PegTypeOrange))
                mOrangePegs.insert(object);
            else
                mOtherPegs.insert(object);
        } else {
            object->SetPegType(PegTypeBlue);
            candidates.push_back(object);
        }
    }
    Shuffle(candidates);
    const std::size_t target = static_cast<std::size_t>(mNumOrange != 0 ? mNumOrange : 25);
    while (mOrangePegs.size() < target && !candidates.empty()) {
        mOrangePegs.insert(candidates.back());
        candidates.pop_back();
    }
    for (const RefPtr<PhysObj>& peg : candidates)
        mOtherPegs.insert(peg);

    const bool keepAuthorColours = mBoard->IsPlayingFurthestLevel();
    for (const RefPtr<PhysObj>& peg : mOtherPegs)
        if (!IsPegType(*peg, PegTypeBlue) && !keepAuthorColours)
            peg->SetPegType(PegTypeBlue);
    for (const RefPtr<PhysObj>& peg : mOrangePegs)
        peg->SetPegType(PegTypeOrange);
}

void LogicMgr::AssignGreenPegs()
{
    if (mBoard->GetMaxAdventureLevelIndex() < 1)
        return;
    int wanted = IsDuel() ? 1 : 2;
    float lastX = -1000;
    float lastY = -1000;
    for (const RefPtr<PhysObj>& peg : mOtherPegs) {
        if (IsPegType(*peg, PegTypeGreen)) {
            --wanted;
            lastX = peg->GetCenterX();
            lastY = peg->GetCenterY();
        }
    }

    std::vector<RefPtr<PhysObj>> candidates;
    for (const RefPtr<PhysObj>& peg : mOtherPegs)
        if (IsPegType(*peg, PegTypeBlue) && peg->GetCenterY() < GreenCandidateMaxY)
            candidates.push_back(peg);
    if (candidates.empty()) {
        for (const RefPtr<PhysObj>& peg : mOtherPegs)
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
            if (mState != RulesIdle)
                peg->mPegInfo->StartHighlight(PegHighlightDealt);
            --wanted;
        }
    }
}

void LogicMgr::AssignPurplePeg()
{
    if (mBoard->GetMaxAdventureLevelIndex() < 2)
        return;
    std::vector<RefPtr<PhysObj>> candidates;
    for (const RefPtr<PhysObj>& peg : mOtherPegs) {
        if (IsPegType(*peg, PegTypePurple) && peg != mPurplePeg) {
            // One placed by the level's author.
            mPurplePeg = peg;
            return;
        }
        if (IsPegType(*peg, PegTypeBlue))
            candidates.push_back(peg);
    }
    if (candidates.empty())
        return;
    if (mPurplePeg && !IsPegType(*mPurplePeg, PegTypeOrange) && !mPurplePeg->mPegInfo->mHit)
        mPurplePeg->SetPegType(PegTypeBlue);
    mPurplePeg = nullptr;
    mPurplePeg = candidates[static_cast<std::size_t>(RandomNumber() % static_cast<int>(candidates.size()))];
    mPurplePeg->SetPegType(PegTypePurple);
    if (mState != RulesIdle)
        mPurplePeg->mPegInfo->StartHighlight(PegHighlightDealt);
}

// ---- Queries ---------------------------------------------------------------------

int LogicMgr::GetTargetPegsLeft() const
{
    return GetOrangePegsLeft() + (mClearMode ? GetOtherPegsLeft() : 0);
}

PhysObj* LogicMgr::GetLastTargetPeg() const
{
    if (!mOrangePegs.empty())
        return mOrangePegs.begin()->Get();
    if (!mOtherPegs.empty())
        return mOtherPegs.begin()->Get();
    return nullptr;
}

std::vector<PhysObj*> LogicMgr::GetUnhitGreenPegs() const
{
    std::vector<PhysObj*> pegs;
    for (const RefPtr<PhysObj>& peg : mOtherPegs)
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
    take(mOrangePegs);
    if (mClearMode)
        take(mOtherPegs);
    return pegs;
}

bool LogicMgr::HasPlayerWon() const
{
    if (IsDuel())
        return mScores[0] > mScores[1];
    if (mClearMode)
        return mOrangePegs.empty() && mOtherPegs.empty();
    return mOrangePegs.empty();
}

bool LogicMgr::IsLevelDone(bool honourNoForceWin)
{
    TrophyInfo* challenge = mBoard->GetChallenge();
    if (mBoard->GetGameMode() == GameModeChallenge && !IsDuel() && challenge != nullptr &&
        mBoard->IsChallengeGoalMet() && !(honourNoForceWin && challenge->mNoForceWin))
        return true;
    if (mClearMode)
        return mOrangePegs.empty() && mOtherPegs.empty();
    return mOrangePegs.empty();
}

int LogicMgr::CountStyleShotsStillRequired() const
{
    int count = 0;
    for (const int left : mStyleShotsLeft)
        count += std::max(left, 0);
    return count;
}

int LogicMgr::CountStyleShotKinds() const
{
    return static_cast<int>(std::count_if(mStyleShotCounts.begin(), mStyleShotCounts.end(),
                                          [](int count) { return count > 0; }));
}

// ---- Update ------------------------------------------------------------------------

void LogicMgr::Update()
{
    if (mReplay && mState == RulesBallInPlay) {
        while (!mInputEvents.empty() && mInputEvents.front().tick <= mStateSteps) {
            const InputEvent event = mInputEvents.front();
            mInputEvents.pop_front();
            if (event.released)
                MouseUp(event.rightButton ? -1 : 1, true);
            else
                MouseDown(mLastMouseX, mLastMouseY, event.rightButton ? -1 : 1, true, true);
        }
    }
    assert(mHeldStep == HeldStep::None && "a held step is finished before the next one");
    if (mAimLockTicks > 0)
        --mAimLockTicks;
    UpdateGun();
    if (mHeldStep == HeldStep::None)
        UpdateAfterGun();
}

void LogicMgr::FinishStep()
{
    const HeldStep held = mHeldStep;
    assert(held != HeldStep::None && "only a held step is finished");
    mHeldStep = HeldStep::None;
    if (held != HeldStep::AfterGunShot)
        return;
    const RefPtr<Ball> ball = std::move(mHeldShotBall);
    mHeldShotBall = nullptr;
    FinishGunShot(*ball);
    UpdateAfterGun();
}

void LogicMgr::UpdateAfterGun()
{
    mLightningRod->Update();
    if (mBoard->SkipsPhysics())
        return;
    ++mStateSteps;
    if (mBucketMoverTarget != 0)
        MoveBucketMovers();
    if (mClearStepTimer != 0) {
        if (--mClearStepTimer == 0)
            ClearNextPeg();
    }

    switch (mState) {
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
    if (mBoard->IsBallCounterIdle())
        ReadyShot();
}

void LogicMgr::HideAllPegs()
{
    if (mLevelPegs.empty())
        return;
    SetState(RulesLevelIntro);
    for (const RefPtr<PhysObj>& peg : mLevelPegs)
        peg->mVisible = false;
    mBannerTextId = mSummaryTextId = mBonusTextId = mFreeBallTextId = 0;
    mBoard->CollectEmitters();
}

void LogicMgr::UpdateIntro()
{
    if (mBoard->HasLargeBackground() && mStateSteps < IntroLargeBackgroundWait)
        return;

    bool revealed = false;
    for (const RefPtr<PhysObj>& peg : mLevelPegs) {
        if (peg->mCollidable && !peg->mVisible) {
            peg->mVisible = true;
            if (!IsPegType(*peg, PegTypeBlue))
                peg->mPegInfo->StartHighlight(PegHighlightCleared);
            revealed = true;
            break;
        }
    }
    if (revealed || mBoard->IsTitleEntryRunning()) {
        mIntroDelay = 1;
        return;
    }

    if (IsDuel() && !mDuelRulesShown && mBoard->AreTipsOn()) {
        mDuelRulesShown = true;
        mBoard->SetBoardDialogUp(true);
        const bool slideIn = !mIntroSkipped;
        mBoard->ShowMessageDialog(
            "Duel Rules", "Continue",
            {"Players ^00FF00^take turns^oldclr^ shooting the ball.\n\n",
             "The goal is to ^00FF00^score more points^oldclr^ than your opponent.\n\n",
             "You are ^FF4444^penalized^oldclr^ if you ^00FF00^fail to hit an orange peg^oldclr^ on a shot!"},
            340, slideIn);
        mIntroDelay = DuelRulesIntroDelay;
        if (mIntroSkipped)
            mIntroSkipped = false;
        return;
    }
    if (mBoard->IsAnyDialogOpen())
        return;
    if (mIntroDelay > 0) {
        --mIntroDelay;
    } else {
        FinishIntro();
        mBoard->StartTitleCardExit();
    }
}

void LogicMgr::FinishIntro()
{
    const bool slideIn = !mIntroSkipped;
    mIntroSkipped = false;
    if (mBoard->IsCharacterForced()) {
        StartFirstTurn();
        return;
    }
    if (mBoard->HasProfile()) {
        const int mode = mBoard->GetGameMode();
        if (mBoard->LevelHasStageDialog()) {
            if (!mBoard->ShowStartDialog(StartDialog::Stage, slideIn))
                mBoard->ShowStartDialog(StartDialog::Character, slideIn);
        } else if (mode == GameModeAdventure) {
            mBoard->ShowStartDialog(mProgress < 11 ? StartDialog::Stage : StartDialog::Character, slideIn);
        } else if (mode == GameModeQuickPlay || mode == GameModeDuel || mode == GameModeChallenge) {
            mBoard->ShowStartDialog(StartDialog::Character, slideIn);
        }
    }
    SetState(RulesWaitForDialogs);
}

void LogicMgr::UpdateWaitForDialogs()
{
    if (mStateSteps <= DialogWaitTicks || !mBoard->IsBallCounterIdle())
        return;
    if (!mBoard->IsBoardDialogUp()) {
        StartFirstTurn();
    } else if (mStateSteps >= BannerRemoveTick && mBannerTextId != 0) {
        mBoard->GetTexts().RemoveText(mBannerTextId);
        mBannerTextId = 0;
    }
}

void LogicMgr::ClearIntroTexts()
{
    mBoard->GetTexts().RemoveText(mBannerTextId);
    mBoard->GetTexts().RemoveText(mSummaryTextId);
    mBannerTextId = mSummaryTextId = 0;
}

void LogicMgr::StartFirstTurn()
{
    ClearIntroTexts();
    StartTurn(false);
}

void LogicMgr::SkipIntro()
{
    if (mState != RulesLevelIntro)
        return;
    mIntroSkipped = true;
    for (const RefPtr<PhysObj>& peg : mLevelPegs) {
        if (peg->mCollidable) {
            peg->mVisible = true;
            peg->mPegInfo->mHighlightSteps = 0;
        }
    }
    mBoard->FinishTitleCurves();
    FloatingTextMgr& texts = mBoard->GetTexts();
    for (int* id : {&mBannerTextId, &mSummaryTextId, &mBonusTextId, &mScoreTextId}) {
        texts.RemoveText(*id);
        *id = 0;
    }
    mBoard->FinishScoreRollup();
    mBoard->SetBallCount(mBallsLeft[mCurPlayer]);
}

// ---- Turns ---------------------------------------------------------------------------

void LogicMgr::StartTurn(bool switchPlayer)
{
    mBoard->SetZenGlow(false);
    if (mReplay) {
        SetState(RulesLevelOver);
        return;
    }
    const bool outOfBalls = IsDuel() ? (mBallsLeft[0] <= 0 && mBallsLeft[1] <= 0) : mBallsLeft[0] <= 0;
    if (outOfBalls) {
        EndLevel();
        return;
    }
    if (mButtonHeld) {
        if (CurrentHasPower(PowerFlippers))
            SwingFlippers(false);
        mButtonHeld = false;
    }
    if (IsDuel()) {
        const bool wasComputer = mComputer[mCurPlayer];
        if (switchPlayer && mBallsLeft[1 - mCurPlayer] > 0)
            mCurPlayer = 1 - mCurPlayer;
        if (wasComputer && !mComputer[mCurPlayer])
            AimAtMouse(true);
        mBoard->SetBallCount(mBallsLeft[mCurPlayer]);
    }
    mBoard->SelectCharacter(mCharacters[mCurPlayer], false);
    ShowTurnBanner();
    ShowTip();

    if (IsDuel() || mBucketStreak < 0)
        mBucketStreak = 0;
    else
        mBucketStreak = -mBucketStreak;

    mLoadDelay = 0;
    mShotScore = mShotPegPoints = mShotStylePoints = mScoreTextId = 0;
    mClearStepTimer = mClearStepsExtra = mClearStepsDone = 0;
    mGreensHitThisShot = 0;
    mLongShotArmed = mOrangeHitThisShot = mCaughtThisShot = mScoreFreeBallThisShot = false;
    mShotExtenderPending = mFlipperHint = false;
    mTripleScore = mMagicHat = mSuperShot = mUltraShot = false;
    mSlowMotionDone = mZenThisShot = false;
    if (Gun* gun = mBoard->GetGun())
        gun->SetSuperGuide(false);
    mLastClearX = mBallX = TurnCentreX;
    mLastClearY = mBallY = TurnCentreY;

    CountDownPowers();
    if (mPegsHitThisShot > 0) {
        mPegsHitThisShot = 0;
        AssignPurplePeg();
    }
    if (mGreenHitThisShot) {
        mGreenHitThisShot = false;
        if (mDuelGreenRefills > 0) {
            --mDuelGreenRefills;
            AssignGreenPegs();
        }
    }
    if (CurrentHasPower(PowerZenBall))
        mZenThisShot = true;
    RefreshStatusText();
    ReadyShot();
}

void LogicMgr::ReadyShot()
{
    if (mReplay) {
        SetState(RulesIdle);
        return;
    }
    mBoard->ResetSearch();
    SetState(RulesAiming);
    if (!mBoard->KeepsBumperHolesOff())
        SetBumperHoles(true);

    mLoadDelay = 1;
    mTripleAnimTicks = mShotBonusAnimTicks = mStuckHelpTicks = mBallInPlayTicks = 0;
    mSummaryTextId = mBonusTextId = mFreeBallTextId = 0;
    mFlipperHitStreak = mOrangesHitThisShot = 0;
    mAiFlipAt = -1;
    mBallStuck = mFlipperPressed = mButtonHeld = false;
    mSlowMotionAllowed = true;

    mBoard->LoadBallIntoGun(mMagicHat);
    mBoard->DropNextBall();
    Gun* gun = mBoard->GetGun();
    if (gun == nullptr || !gun->HasLoadedBall())
        return;
    if (CurrentHasPower(PowerChainLightning))
        gun->ChargeLoadedBall();
    if (CurrentHasPower(PowerFireball))
        gun->MakeLoadedFireball();
    if (mSuperShot)
        gun->mLoadedBall->SetBounceMode(mUltraShot ? BounceModeUltra : BounceModeSuper);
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
    TrophyInfo* challenge = mBoard->GetChallenge();
    SetBucketCover(challenge != nullptr && challenge->mFreeballCovered);
}

} // namespace Kova
