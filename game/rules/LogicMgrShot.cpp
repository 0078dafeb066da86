// The shot after the ball left the launcher: the nudge and the stuck-ball
// watch while it is in play, the penalty, the coin flip, the fever tally's
// pace and the level-clear bonus.

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "game/players/GameMode.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/PegInfo.h"
#include "framework/core/TextUtils.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Kova {

namespace {

constexpr int StuckFirstTick = 1500;
constexpr int StuckRepeatTicks = 700;
constexpr int StuckResetTick = 500;
constexpr int DuelTurnEndTicks = 150;
constexpr int BannerFont = 62;
// The window the banner stays in, and the room it keeps from the window's sides.
constexpr float BannerWindowWidth = 800.0f;
constexpr float BannerMargin = 5.0f;
constexpr int BonusAnimEnd = 125;
constexpr int BonusAnimShow = 75;

} // namespace

void LogicMgr::UpdateBallInPlay()
{
    ++mShot.mBallInPlayTicks;
    if (!mSetup.mReplay && IsComputerTurn()) {
        if (CurrentHasPower(PowerFlippers))
            AiFlipperControl();
        else if (mFlow.mStateSteps == mAim.mAiFlipAt)
            MouseDown(mAim.mLastMouseX, mAim.mLastMouseY, 1, false, true);
    }
    if (mAim.mButtonHeld && mShot.mNudgeTicks > 0) {
        --mShot.mNudgeTicks;
        for (const RefPtr<Ball>& ball : View().world.GetBalls())
            ball->mVel.y -= 2 * View().world.GetGravity();
    }
    // Every 1,000 sub-steps after the first 1,500 the ball counts as stuck.
    if (mShot.mBallInPlayTicks >= StuckFirstTick && (mShot.mBallInPlayTicks - StuckFirstTick) % StuckRepeatTicks == 0) {
        mShot.mBallStuck = true;
        mShot.mBallInPlayTicks = StuckResetTick;
    }
    if (mShot.mStuckHelpTicks > 0)
        --mShot.mStuckHelpTicks;
    if (!UpdateBalls() && mTally.mClearStepTimer == 0)
        EndShot();
}

void LogicMgr::CheckStuckBalls()
{
    if (mTally.mClearStepTimer != 0)
        return;
    const std::vector<RefPtr<Ball>>& balls = View().world.GetBalls();
    if (mShot.mBallStuck) {
        mShot.mBallStuck = false;
    } else if (!std::all_of(balls.begin(), balls.end(), [](const RefPtr<Ball>& ball) {
                   return ball->mStatic || ball->mStuckCounter >= 50;
               })) {
        return;
    }
    for (const RefPtr<Ball>& ball : balls)
        ball->mStuckCounter = 0;
    if (mLevel.mHitPegs.empty()) {
        mHost.match.RemoveBallsInPlay();
        return;
    }
    mTally.mClearStepsDone = mShot.mPegsHitThisShot - static_cast<int>(mLevel.mHitPegs.size());
    mTally.mClearStepsExtra = 0;
    ClearNextPeg();
}

void LogicMgr::EndShot()
{
    mHost.hud.SetZenGlow(false);
    if (IsComputerTurn() && CurrentHasPower(PowerFlippers) && mAim.mAiNextFlipTick >= 0)
        SwingFlippers(false);
    mHost.match.StopSlowMotion(250);
    OnSlowMotionOff();
    SaveBallTrack();
    FloatingTextMgr& texts = mHost.effects.GetTexts();
    if (mShot.mShotExtenderPending && !mFlow.mFever) {
        texts.RemoveText(mPresentation.mScoreTextId);
        const Gun* gun = mHost.match.GetGun();
        FloatingText* text = AddFloatingText(-1, "Shot Extender!", gun != nullptr ? gun->mCenterX : TurnCentreX,
                                             (gun != nullptr ? gun->mCenterY : 0.0f) + 60);
        text->life = 200;
        text->vy = 0;
        text->blink = 120;
        mShot.mShotExtenderPending = false;
        if (mPlayers.mBallsLeft[mPlayers.mCurPlayer == 1 ? 1 : 0] <= 0 || (!IsDuel() && mShot.mShotScore > 24999))
            AddBalls(1, false);
        mPresentation.mStatusText = "ShotExtender";
        SetState(RulesExtraBall);
        return;
    }
    mHost.hud.StartFeverMeterFlash();
    SetState(RulesShotEnd);
    texts.RemoveText(mPresentation.mScoreTextId);
    texts.RemoveText(mPresentation.mBannerTextId);
    mPresentation.mScoreTextId = mPresentation.mBannerTextId = 0;

    const bool penalty = ShouldPenalizeNoOrange();
    if ((mShot.mShotPegPoints != 0 || IsDuel()) && !mFlow.mFever) {
        std::string upperText;
        std::string lowerText;
        int delay = 0;
        if (penalty) {
            const TrophyInfo* challenge = View().level.mTrophy.Get();
            const int percent = challenge != nullptr ? challenge->mScorePenaltyForNoOrange : 0;
            upperText = "No Orange";
            lowerText = percent != 0 ? std::to_string(percent) + "%" : "-25%";
            delay = 1000;
        } else {
            upperText = FormatNumberGrouped(mShot.mShotPegPoints) + " x Pegs\n";
        }
        auto line = [&](int font, const std::string& text, float y) {
            FloatingText* floating = AddFloatingText(font, text, 330, y);
            floating->vy = 0;
            floating->alignY = 1;
            floating->life = 100000;
            floating->fadeIn = 20;
            floating->age = -delay;
            return floating->id;
        };
        mPresentation.mScoreTextId = line(14, upperText, 150);
        mPresentation.mSummaryTextId = line(60, lowerText, 170);
        ShowStylePointsText(330, 170);
    }

    mLevel.mPegsHitInLevel = static_cast<unsigned int>(std::count_if(mLevel.mLevelPegs.begin(), mLevel.mLevelPegs.end(), [](const RefPtr<PhysObj>& peg) {
        return (peg->mPegInfo && peg->mPegInfo->mHit) || !peg->mVisible;
    }));
    if (IsLevelDone(false)) {
        for (const RefPtr<PhysObj>& peg : mLevel.mOtherPegs)
            mLevel.mHitPegs.push_back(peg);
        mLevel.mOtherPegs.clear();
    }
    if (mShot.mPegsHitThisShot > 0) {
        mTally.mClearStepsDone = 0;
        const int waiting = static_cast<int>(mLevel.mHitPegs.size());
        if (penalty) {
            mTally.mClearStepTimer = 25;
            mTally.mClearStepsDone = mShot.mPegsHitThisShot - waiting;
        } else {
            mTally.mClearStepsExtra = std::max(0, mShot.mPegsHitThisShot - waiting);
            mTally.mClearStepTimer = 50;
        }
    }
}

void LogicMgr::ClearNextPeg()
{
    if (mLevel.mHitPegs.empty() && mTally.mClearStepsExtra <= 0)
        return;
    int waiting = 0;
    if (mTally.mClearStepsExtra > 0) {
        waiting = static_cast<int>(mLevel.mHitPegs.size()) + mTally.mClearStepsExtra;
        --mTally.mClearStepsExtra;
    } else {
        const RefPtr<PhysObj> peg = mLevel.mHitPegs.front();
        mLevel.mHitPegs.pop_front();
        mLevel.mLastClearX = peg->GetCenterX();
        mLevel.mLastClearY = peg->GetCenterY();
        if (peg->mVisible) {
            if (peg->mPegInfo)
                peg->mPegInfo->StartHighlight(PegHighlightCleared);
            peg->mVanishCountdown = 4;
        }
        waiting = static_cast<int>(mLevel.mHitPegs.size());
    }
    // Many waiting pegs clear one a sub-step, the last few every five.
    if (waiting > 0)
        mTally.mClearStepTimer = std::clamp(8 - waiting / 10, 1, 5);
    mHost.sounds.PlaySound(SOUND_PEGPOP, 0, 10, 0, 1);
    ++mTally.mClearStepsDone;
    if (FloatingText* lower = mHost.effects.GetTexts().FindText(mPresentation.mSummaryTextId)) {
        const int n = mShot.mPegsHitThisShot;
        int m = mShot.mOrangeHitThisShot ? std::min(mTally.mClearStepsDone, n)
                                   : n - static_cast<int>(mLevel.mHitPegs.size()) - mTally.mClearStepsExtra;
        m = std::max(m, 1);
        if (IsDuel() && !mShot.mOrangeHitThisShot) {
            lower->age = -1000;
            if (FloatingText* upper = mHost.effects.GetTexts().FindText(mPresentation.mScoreTextId))
                upper->age = -1000;
            if (FloatingText* style = mHost.effects.GetTexts().FindText(mPresentation.mBonusTextId))
                style->age = -1000;
        } else if (!mFlow.mFever) {
            lower->SetText(FormatNumberGrouped(std::max(0, mShot.mShotScore - n * mShot.mShotPegPoints) + m * mShot.mShotPegPoints));
            if (FloatingText* upper = mHost.effects.GetTexts().FindText(mPresentation.mScoreTextId))
                upper->SetText(FormatNumberGrouped(mShot.mShotPegPoints) + " x " + std::to_string(m) +
                               (m == 1 ? " Peg" : " Pegs"));
        }
    }
    mShot.mBallInPlayTicks = std::min(mShot.mBallInPlayTicks, 500);
    for (const RefPtr<Ball>& ball : View().world.GetBalls())
        ball->mStuckCounter = 0;
}

bool LogicMgr::ShouldPenalizeNoOrange() const
{
    if (mShot.mOrangeHitThisShot)
        return false;
    if (IsDuel())
        return true;
    const TrophyInfo* challenge = View().level.mTrophy.Get();
    return challenge != nullptr && challenge->mScorePenaltyForNoOrange != 0;
}

bool LogicMgr::CoinFlipWins() const
{
    if (!IsDuel() && !mPlayers.mComputer[0] && mHost.records.HasProfile() && mHost.records.IsFirstCoinFlip())
        return true;
    const int limit = mPlayers.mBallsLeft[mPlayers.mCurPlayer == 1 ? 1 : 0] <= 0 ? 80 : 60;
    return mShot.mShotRandomB % 100 <= limit;
}

int LogicMgr::GetClearBonus() const
{
    switch (mLevel.mLevelRetries) {
    case 0:
        return 100000;
    case 1:
        return 50000;
    case 2:
        return 25000;
    default:
        return 0;
    }
}

int LogicMgr::TallyStep(int gap)
{
    int step = 5000;
    if (gap <= 100)
        step = 10;
    else if (gap <= 1000)
        step = 100;
    else if (gap <= 10000)
        step = 200;
    else if (gap <= 100000)
        step = 1000;
    return gap < step ? gap : step;
}

// ---- Shot end -----------------------------------------------------------------------------------

int LogicMgr::ApplyNoOrangePenalty()
{
    const TrophyInfo* challenge = View().level.mTrophy.Get();
    const double p = challenge != nullptr && challenge->mScorePenaltyForNoOrange != 0
                         ? challenge->mScorePenaltyForNoOrange / 100.0
                         : -0.25;
    const int score = mPlayers.mScores[mPlayers.mCurPlayer == 1 ? 1 : 0];
    int points = static_cast<int>(std::floor(std::fabs(p) * score / 5)) * 5;
    if (p < 0)
        points = -points;
    if (points != 0)
        AddScore(points);
    return points;
}

void LogicMgr::UpdateShotEnd()
{
    if (mFlow.mFever && UpdateFeverTally())
        return;
    if (mTally.mClearStepTimer != 0)
        return;
    FloatingTextMgr& texts = mHost.effects.GetTexts();
    FloatingText* upper = texts.FindText(mPresentation.mScoreTextId);
    FloatingText* lower = texts.FindText(mPresentation.mSummaryTextId);

    const bool earned = !IsDuel() || mShot.mOrangeHitThisShot;
    if (mPowers.mSuperShot && mPowers.mShotBonusAnimTicks == 0 && earned)
        mPowers.mShotBonusAnimTicks = 1;
    if (mPowers.mTripleScore && mPowers.mTripleAnimTicks == 0 && earned)
        mPowers.mTripleAnimTicks = 1;

    // The Super/Ultra bonus first, the tripling on its result.
    int* anim = nullptr;
    if (mPowers.mShotBonusAnimTicks >= 1 && mPowers.mShotBonusAnimTicks < BonusAnimEnd)
        anim = &mPowers.mShotBonusAnimTicks;
    else if (mPowers.mTripleAnimTicks >= 1 && mPowers.mTripleAnimTicks < BonusAnimEnd)
        anim = &mPowers.mTripleAnimTicks;
    if (anim != nullptr) {
        if (++*anim == BonusAnimShow && upper != nullptr) {
            mHost.sounds.PlaySound(SOUND_AAH, 0, 1, 0, 1);
            if (anim == &mPowers.mTripleAnimTicks) {
                AddShotScore(mShot.mShotScore * 2);
                upper->SetText("Score Tripled!");
            } else if (mPowers.mUltraShot) {
                AddShotScore(mShot.mShotScore / 2);
                upper->SetText("Ultra shot! +50%");
            } else {
                AddShotScore(mShot.mShotScore / 20 * 5);
                upper->SetText("Super shot! +25%");
            }
            mTally.mShownScore = mShot.mShotScore;
            if (lower != nullptr)
                lower->SetText(FormatNumberGrouped(mShot.mShotScore));
        }
        return;
    }

    if (ShouldPenalizeNoOrange()) {
        const int delay = mShot.mPegsHitThisShot > 0 ? 30 : 0;
        if (upper != nullptr) {
            upper->age = -delay;
            if (lower != nullptr)
                lower->age = -delay;
        }
        const TrophyInfo* challenge = View().level.mTrophy.Get();
        const bool reward = challenge != nullptr && challenge->mScorePenaltyForNoOrange > 0;
        mHost.sounds.PlaySound(reward ? SOUND_RAINBOW : SOUND_PENALTY, delay, 1, 0, 1);
        mShot.mShotScore = mShot.mShotStylePoints = 0;
        // The style points are forfeit: their line would show points never given.
        texts.RemoveText(mPresentation.mBonusTextId);
        mPresentation.mBonusTextId = 0;
        ApplyNoOrangePenalty();
    } else if (ShouldFlipCoin()) {
        StartCoinFlip();
        return;
    } else {
        ScoreStats& stats = mLevel.mPlayerStats[mPlayers.mCurPlayer == 1 ? 1 : 0];
        if (mFlow.mFever)
            stats.mFeverScore = mShot.mShotScore;
        else
            stats.RaiseBestShot(mShot.mShotScore);
        mHost.match.SetLastShotScore(mShot.mShotScore + mShot.mShotStylePoints);
        mLevel.mLevelStylePoints += mShot.mShotStylePoints;
        AddScore(mShot.mShotScore + mShot.mShotStylePoints);
        if (mFlow.mFever)
            mHost.effects.EndFeverEffects();
    }
    if (lower != nullptr)
        SendSummaryToScore(*lower, upper, texts.FindText(mPresentation.mBonusTextId));
    mHost.hud.StopFeverMeter();
    SetState(RulesTurnEnd);
}

// ---- Coin flip --------------------------------------------------------------------------------

bool LogicMgr::ShouldFlipCoin() const
{
    const TrophyInfo* challenge = View().level.mTrophy.Get();
    return mShot.mShotScore <= 0 && mShot.mPegsHitThisShot == 0 && !IsDuel() && !mShot.mCaughtThisShot &&
           (challenge == nullptr || !challenge->mNoFreeballs);
}

void LogicMgr::StartCoinFlip()
{
    mHost.sounds.PlaySound(SOUND_COINSPIN, 0, 1, 0, 1);
    mHost.hud.StopFeverMeter();
    mHost.effects.AddCoinFlip(325, 280, CoinFlipWins());
    mShot.mCoinFlipped = true;
    SetState(RulesCoinFlip);
}

void LogicMgr::UpdateCoinFlip()
{
    if (mHost.effects.IsCoinSpinning())
        return;
    if (CoinFlipWins()) {
        mHost.sounds.PlaySound(SOUND_FREEBALL, 0, 1, 0, 1);
        AddBalls(1, false);
        SetState(RulesTurnEnd);
    } else {
        mHost.sounds.PlaySound(SOUND_COINSPIN_NO, 0, 1, 0, 1);
        StartTurn(true);
    }
}

// ---- Turn and level end ------------------------------------------------------------------

void LogicMgr::UpdateTurnEnd()
{
    if (IsDuel() && mFlow.mStateSteps < DuelTurnEndTicks)
        return;
    if (!mHost.hud.IsBallCounterIdle())
        return;
    if (IsLevelDone(false))
        EndLevel();
    else
        StartTurn(true);
}

LevelMark LogicMgr::ChooseLevelResult(std::optional<EndLevelResult> kind, int gameMode, bool beaten, bool allClear)
{
    if (kind == EndLevelResult::ChallengeWon)
        return LevelMark::MasterBadge;
    if ((kind == EndLevelResult::AdventureWon || kind == EndLevelResult::Played) && gameMode != GameModeDemonstration &&
        gameMode != GameModeChallenge) {
        if (beaten)
            return allClear ? LevelMark::ScoreBeatenAllClear : LevelMark::ScoreBeaten;
        if (allClear)
            return LevelMark::AllClear;
    }
    return LevelMark::None;
}

void LogicMgr::EndLevel()
{
    const int reference = mHost.records.GetReferenceScore();
    const bool beaten =
        View().level.mGameMode != GameModeDuel && reference >= 0 && HasPlayerWon() && mPlayers.mScores[0] >= reference;
    SetState(RulesLevelOver);
    if (mSetup.mReplay)
        return;
    RecordLevelStats();
    const std::optional<EndLevelResult> kind = mHost.flow.EndLevelOnBoard();
    mPresentation.mShownResult = ChooseLevelResult(kind, View().level.mGameMode, beaten, mLevel.mAllClear);
    if (mPresentation.mShownResult != LevelMark::None)
        ShowLevelResult(mPresentation.mShownResult, false);
}

void LogicMgr::ShowTurnBanner()
{
    const int player = mPlayers.mCurPlayer == 1 ? 1 : 0;
    const int balls = mPlayers.mBallsLeft[player];
    if (!IsDuel() && balls >= 4)
        return;
    std::string text;
    if (IsDuel())
        text = mPlayers.mPlayerNames[player] + (balls == 1 ? "'s Last Ball!" : "'s Turn");
    else if (balls == 3)
        text = "3 Balls Left";
    else if (balls == 2)
        text = "2 Balls Left";
    else
        text = "Last Ball!";
    const Gun* gun = mHost.match.GetGun();
    float x = gun != nullptr ? gun->mCenterX : TurnCentreX;
    const float y = (gun != nullptr ? gun->mCenterY : 0.0f) + 90;
    if (IsDuel())
        x += player == 0 ? -190.0f : 190.0f;
    FloatingText* banner = AddFloatingText(BannerFont, text, x, y);
    // A long name makes the duel's banner wider than its half of the window ("WWWWWWWWWWWW's Turn" is 493
    // pixels): it moves in until its ends are inside the window, once it has shrunk to its size.
    if (const float half = static_cast<float>(banner->width) / 2; half > 0) {
        const float low = std::min(half + BannerMargin, BannerWindowWidth / 2);
        const float high = std::max(BannerWindowWidth - half - BannerMargin, BannerWindowWidth / 2);
        x = std::clamp(x, low, high);
        banner->x = x;
    }
    banner->alignY = 1;
    banner->life = 360;
    banner->fadeOut = 30;
    banner->AddScaleKey(0, 5);
    if (!IsDuel() && mLevel.mPlayerStats[0].mShots > 0)
        banner->age = -80;
    if (IsDuel()) {
        banner->vy = 0;
        banner->AddHoldKey(15);
        banner->AddMoveKey(static_cast<int>(x), 10, 20);
        banner->AddScaleKey(5, 4);
        banner->AddScaleKey(12, 3);
        banner->AddScaleKey(21, 2);
        banner->AddScaleKey(35, 1);
    } else {
        banner->AddScaleKey(50, 1);
        banner->vy = -0.1f;
    }
    mPresentation.mBannerTextId = banner->id;
}

} // namespace Kova
