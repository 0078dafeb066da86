#include "game/match/MatchInterface.h"

#include "framework/core/PathUtils.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/content/GameHelpers.h"
#include "game/content/ResourceIds.h"
#include "game/match/Match.h"
#include "game/match/MatchPresentation.h"
#include "game/match/MatchScene.h"
#include "game/players/GameMode.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

// The counter's base with no ball on the spring; each resting ball sinks it 3 pixels.
constexpr int CounterBase = 410;
constexpr int SinkPerBall = 3;
constexpr float CounterGravity = 0.15f;
constexpr float BounceFactor = -0.35f;
constexpr float ImpulseShare = 0.375f;
constexpr float KickSpeed = -15.0f;
constexpr float NudgeSpeed = -1.5f;
// Balls added to the counter start here and fall onto the stack.
constexpr float AddedBallY = 100.0f;
// Where a leaving ball counts as gone, and where the 25th ball waits.
constexpr float DropExitY = 130.0f;
constexpr int DropGiveUpTick = 60;
// The counter ball's height when the interface images are not loaded (tools, headless play).
constexpr int DefaultBallSpacing = 20;
constexpr int ChaseStepTicks = 10;
constexpr int ChasePause = -30;

constexpr std::array<int, 3> MeterThresholds = {125000, 75000, 25000};

// A running timer counts up and is switched off when it would pass its last value.
void StepTimer(int& timer, int last)
{
    if (timer != 0 && ++timer > last)
        timer = 0;
}

// The roll-up's upward step for a gap of the shown score.
int ScoreStep(int gap)
{
    if (gap > 100000)
        return 5000;
    if (gap >= 10001)
        return 1000;
    if (gap > 1000)
        return 200;
    if (gap > 100)
        return 100;
    return 10;
}

int RollScore(int shown, int target, bool fast)
{
    if (shown < target)
        return std::min(target, shown + (fast ? 5000 : ScoreStep(target - shown)));
    if (shown > target) {
        const int gap = shown - target;
        int next = shown;
        if (gap > 100000)
            next -= 5000;
        next -= gap > 100000 ? 1000 : ScoreStep(gap);
        return std::max(target, next);
    }
    return shown;
}

int RollShotMeter(int shown, int target)
{
    if (shown < target) {
        const int gap = target - shown;
        int step = 10;
        if (gap >= 100001)
            step = 5000;
        else if (gap >= 25001)
            step = 1000;
        else if (gap > 1000)
            step = 200;
        else if (gap > 100)
            step = 100;
        return std::min(target, shown + step);
    }
    if (shown > target) {
        const int gap = shown - target;
        int next = shown;
        if (gap > 100000)
            next -= 5000;
        next -= gap > 25000 ? 1000 : 200;
        return std::max(target, next);
    }
    return shown;
}

} // namespace

MatchInterface::MatchInterface(Match& match, MatchPresentation& presentation)
    : mMatch(match), mPresentation(presentation)
{
    Reset();
}

void MatchInterface::Reset()
{
    mFeverStart = mChaseRow = mFlashValue = -1;
    mChaseStep = mFeverFlashTimer = 0;
    mShownShotScore = mTargetShotScore = mBestShotScore = mShotMeterTimer = 0;
    mDropTimer = mCounterOffset = mPendingInsertDelay = mTopScore = 0;
    mTopScoreName.clear();
    mCounterSettled = true;
    mMeterLit = false;
    mShownScores[0] = mShownScores[1] = mRollupHold = 0;
    mTimedTextTimers = {};
    mTimedTexts = {};
    mRestingCount = mTargetRestingCount = 0;
    mBallsLeftBlinkTimer = mChasePatternTimer = mAdventureTotal = mMultiplierFlashTimer = 0;
    mBlinkTimers = {};
    mCounterBalls.clear();
}

int MatchInterface::BallSpacing()
{
    const Image* ball = Res::IMAGE_INT_BALL;
    return ball != nullptr && ball->GetHeight() > 0 ? ball->GetHeight() : DefaultBallSpacing;
}

// ---- Top score and level
// ---------------------------------------------------------

void MatchInterface::UpdateTopScore()
{
    const BoardHost& host = mMatch.GetHost();
    mAdventureTotal = host.profile.HasProfile() ? std::max(host.records.GetAdventureScore(), 0) : 0;
    int score = 0;
    std::string name;
    if (host.scores.GetLevelTopScore(ExtractFileName(mMatch.GetLevel().mLevelPath, true), score, name)) {
        mTopScore = std::max(score, 0);
        mTopScoreName = name;
    } else {
        mTopScore = 0;
        mTopScoreName.clear();
    }
}

void MatchInterface::RefreshLevelInfo()
{
    UpdateTopScore();
    const CatalogueLevel& level = mMatch.GetSetup().level;
    mStageNumber = level.stage + 1;
    mLevelNumber = level.index + 1;
}

// ---- Update
// ------------------------------------------------------------------------

void MatchInterface::Update()
{
    for (int& timer : mTimedTextTimers)
        StepTimer(timer, TimedTextLast);
    for (int& timer : mBlinkTimers)
        StepTimer(timer, BlinkLast);
    UpdateScoreRollup();
    if (mPendingInsertDelay > 0 && --mPendingInsertDelay == 0)
        InsertBallAtBottom();
    UpdateShotMeter();
    if (mCounterBalls.empty() || mCounterSettled) {
        if (mDropTimer != 0)
            EndDrop();
    } else {
        UpdateBallCounter();
    }
    StepTimer(mFeverFlashTimer, FeverFlashLast);
    StepTimer(mMultiplierFlashTimer, MultiplierFlashLast);
    UpdateFeverChase();
    if (mBallsLeftBlinkTimer > 0)
        --mBallsLeftBlinkTimer;
    UpdateChasePattern();
}

// ---- Score roll-up
// ---------------------------------------------------------------

void MatchInterface::UpdateScoreRollup()
{
    if (mRollupHold > 0) {
        --mRollupHold;
        return;
    }
    const BoardRules& rules = mMatch.GetRules();
    const bool fast = rules.GetFlow().mState == RulesLevelOver;
    mShownScores[0] = RollScore(mShownScores[0], rules.mPlayers.mScores[0], fast);
    UpdateTopScoreFromPlayer();
    mShownScores[1] = RollScore(mShownScores[1], rules.mPlayers.mScores[1], fast);
}

void MatchInterface::UpdateTopScoreFromPlayer()
{
    if (mTopScore <= 0 || mShownScores[0] <= mTopScore || mMatch.GetLevel().mGameMode == GameModeDemonstration)
        return;
    mTopScore = mShownScores[0];
    mTopScoreName = mMatch.GetHost().profile.GetProfileName();
}

bool MatchInterface::IsScoreRollupDone() const
{
    const BoardRules& rules = mMatch.GetRules();
    return mShownScores[0] == rules.mPlayers.mScores[0] && mShownScores[1] == rules.mPlayers.mScores[1];
}

void MatchInterface::FinishScoreRollup()
{
    const BoardRules& rules = mMatch.GetRules();
    mShownScores[0] = rules.mPlayers.mScores[0];
    mShownScores[1] = rules.mPlayers.mScores[1];
    UpdateTopScoreFromPlayer();
}

void MatchInterface::HoldScoreRollup(int ticks)
{
    mRollupHold = std::max(mRollupHold, ticks);
}

// ---- Shot meter and fever meter
// ----------------------------------------------------------

void MatchInterface::UpdateShotMeter()
{
    const BoardRules& rules = mMatch.GetRules();
    if (rules.GetFlow().mState == RulesBallInPlay && !rules.GetFlow().mFever) {
        const int score = rules.GetShotScore();
        const auto reached = std::find_if(MeterThresholds.begin(), MeterThresholds.end(), [&](int threshold) {
            return score >= threshold && mShownShotScore < threshold;
        });
        if (reached != MeterThresholds.end()) {
            // A threshold shows at once, even when the shot jumped past a lower one.
            mShownShotScore = mTargetShotScore = *reached;
            mMeterLit = true;
        } else {
            mTargetShotScore = score;
        }
        mBestShotScore = std::max(mBestShotScore, score);
    }
    if (mShotMeterTimer != 0 && ++mShotMeterTimer > ShotMeterLast) {
        mShotMeterTimer = 0;
        if (mShownShotScore == 0)
            mBestShotScore = 0;
    }
    mShownShotScore = RollShotMeter(mShownShotScore, mTargetShotScore);
    if (mShownShotScore == 0) {
        mMeterLit = false;
        if (mShotMeterTimer == 0)
            mBestShotScore = 0;
    } else if (mShownShotScore > MeterThresholds.back() - 1) {
        mMeterLit = true;
    }
}

void MatchInterface::ResetFeverMeter()
{
    mChaseRow = -1;
    mFeverStart = FeverRows - mMatch.GetRules().GetOrangePegsLeft();
    mShotMeterTimer = 0;
    mMeterLit = false;
}

void MatchInterface::StopFeverMeter()
{
    mFeverStart = mChaseRow = -1;
    mTargetShotScore = 0;
}

void MatchInterface::StartFeverMeterFlash()
{
    if (mFeverStart == -1)
        return;
    mFeverFlashTimer = 1;
    mFlashValue = mFeverStart;
}

void MatchInterface::StartFeverMeterChase()
{
    mChasePatternTimer = 1;
    mRowBrightness = {};
}

void MatchInterface::UpdateFeverChase()
{
    if (mFeverStart == -1)
        return;
    if (++mChaseStep < ChaseStepTicks)
        return;
    mChaseStep = 0;
    const int lit = FeverRows - mMatch.GetRules().GetOrangePegsLeft();
    if (lit <= mFeverStart) {
        mChaseRow = -1;
        return;
    }
    mChaseRow = mChaseRow == -1 ? mFeverStart : mChaseRow + 1;
    if (mChaseRow >= lit) {
        // Back to the shot's first row after a pause.
        mChaseRow = mFeverStart;
        mChaseStep = ChasePause;
    }
}

void MatchInterface::UpdateChasePattern()
{
    if (mChasePatternTimer == 0)
        return;
    if (mMatch.GetDialogs().IsResultUp())
        return;
    ++mChasePatternTimer;
    const int wave = (mChasePatternTimer / 10) % 6;
    for (int row = 0; row < FeverRows; ++row) {
        int& brightness = mRowBrightness[static_cast<std::size_t>(row)];
        brightness = row % 6 == wave ? 20 : std::max(brightness - 1, 0);
    }
}

// ---- Ball counter
// --------------------------------------------------------------------------

int MatchInterface::GetCounterTop() const
{
    int bump = 0;
    if (mDropTimer >= 1 && mDropTimer <= 20)
        bump = 2 * mDropTimer;
    else if (mDropTimer >= 21 && mDropTimer <= 29)
        bump = 2 * (30 - mDropTimer);
    return SinkPerBall * mRestingCount + mCounterOffset + CounterBase + bump;
}

void MatchInterface::SetBallCount(int n)
{
    n = std::max(n, 0);
    mRestingCount = mTargetRestingCount = std::min(n, RestingBalls);
    mCounterOffset = 0;
    const float top = static_cast<float>(GetCounterTop());
    const float spacing = static_cast<float>(BallSpacing());
    mCounterBalls.assign(static_cast<std::size_t>(n), {});
    for (int i = 0; i < n; ++i)
        mCounterBalls[static_cast<std::size_t>(i)].y = top - static_cast<float>(i) * spacing;
    mCounterSettled = true;
}

void MatchInterface::AddBallsToCounter(int n, bool instant)
{
    if (n <= 0)
        return;
    if (instant) {
        for (int i = 0; i < n; ++i)
            InsertBallAtBottom();
        return;
    }
    mCounterSettled = false;
    const int delay = (n - GetBallCount()) * 4 + 56;
    if (n <= 2 && delay >= 0)
        mMatch.GetSounds().PlaySound(delay, 0, SoundIdOfResource(SOUND_ADD_BALL), 0.0f, -1.0f);
    const float spacing = static_cast<float>(BallSpacing());
    for (int i = 0; i < n; ++i)
        mCounterBalls.push_back({AddedBallY - static_cast<float>(i) * spacing, 0.0f});
}

void MatchInterface::InsertBallAtBottom()
{
    if (mPendingInsertDelay > 0) {
        mPendingInsertDelay = 0;
        InsertBallAtBottom();
    }
    mCounterBalls.insert(mCounterBalls.begin(), CounterBall{});
    mCounterOffset += BallSpacing();
    mCounterBalls.front().y = static_cast<float>(GetCounterTop());
    const std::size_t moved = std::min<std::size_t>(mCounterBalls.size(), MovedBalls);
    for (std::size_t i = 0; i < moved; ++i)
        mCounterBalls[i].speed = -1.0f;
    mCounterSettled = false;
}

void MatchInterface::DropNextBall()
{
    if (mCounterBalls.empty()) {
        // Nothing to drop: the launcher counts as loaded at once.
        mDropTimer = 0;
        return;
    }
    mCounterSettled = false;
    mDropTimer = 1;
}

void MatchInterface::EndDrop()
{
    // The rules read the end of the drop as the launcher being loaded.
    mDropTimer = 0;
}

int MatchInterface::GetTopCounterBallY() const
{
    const std::size_t count = mCounterBalls.size();
    if (count < 1 || count > MovedBalls)
        return -1;
    return static_cast<int>(mCounterBalls.back().y);
}

bool MatchInterface::GetLastCounterBallPosition(float& x, float& y) const
{
    if (mCounterBalls.empty())
        return false;
    const std::size_t last = std::min<std::size_t>(mCounterBalls.size(), MovedBalls) - 1;
    x = static_cast<float>(CounterX);
    y = static_cast<float>(static_cast<int>(mCounterBalls[last].y));
    return true;
}

void MatchInterface::UpdateBallCounter()
{
    const int count = GetBallCount();
    const int moved = std::min(count, MovedBalls);
    const float spacing = static_cast<float>(BallSpacing());

    mCounterOffset = std::max(mCounterOffset - 3, 0);
    const float top = static_cast<float>(GetCounterTop());

    if (mDropTimer != 0 && ++mDropTimer == DropKickTick) {
        for (int i = 0; i < moved; ++i)
            mCounterBalls[static_cast<std::size_t>(i)].speed = i == moved - 1 ? KickSpeed : NudgeSpeed;
    }

    int resting = std::min(count, RestingBalls);
    if (mDropTimer >= DropKickTick && resting > 0)
        --resting; // the leaving ball
    if (resting == 0)
        mTargetRestingCount = 0;

    CounterBall& lowest = mCounterBalls.front();
    lowest.y += lowest.speed;
    if (lowest.y > top) {
        lowest.y = top;
        lowest.speed = std::fabs(lowest.speed) < 1.0f ? 0.0f : lowest.speed * BounceFactor;
        mTargetRestingCount = std::max(mTargetRestingCount, 1);
    } else if (lowest.y < top) {
        lowest.speed += CounterGravity;
    }
    bool fallingBelow = top - lowest.y > 5.0f;

    for (int i = 1; i < moved; ++i) {
        CounterBall& ball = mCounterBalls[static_cast<std::size_t>(i)];
        CounterBall& below = mCounterBalls[static_cast<std::size_t>(i - 1)];
        const float rest = below.y - spacing;
        if (ball.y + ball.speed > rest) {
            ball.y = rest;
            float impulse = (std::fabs(ball.speed) + std::fabs(below.speed)) * ImpulseShare;
            if (impulse < 1.0f)
                impulse = 0.0f;
            ball.speed = std::min(ball.speed, 0.0f) - impulse;
            below.speed = std::max(below.speed, 0.0f) + impulse;
            if (!fallingBelow)
                mTargetRestingCount = std::max(mTargetRestingCount, i + 1);
        } else {
            ball.speed += CounterGravity;
            ball.y += ball.speed;
            if (rest - ball.y > 5.0f)
                fallingBelow = true;
        }
    }

    if (resting < mTargetRestingCount || (mTargetRestingCount > 0 && mTargetRestingCount < resting - 3))
        mTargetRestingCount = resting;

    if (mDropTimer != 0 &&
        ((mDropTimer > DropKickTick && mCounterBalls.back().y < DropExitY) || mDropTimer > DropGiveUpTick)) {
        EndDrop();
        mCounterBalls.pop_back();
        if (mCounterBalls.size() >= MovedBalls)
            mCounterBalls[MovedBalls - 1] = {DropExitY, 0.0f};
    }

    if (mCounterOffset == 0 && mDropTimer == 0 && mPendingInsertDelay == 0) {
        const std::size_t stillMoved = std::min<std::size_t>(mCounterBalls.size(), MovedBalls);
        mCounterSettled = std::all_of(mCounterBalls.begin(), mCounterBalls.begin() + static_cast<long>(stillMoved),
                                      [](const CounterBall& ball) { return ball.speed == 0.0f; });
    }

    if (mRestingCount != mTargetRestingCount) {
        mRestingCount += mRestingCount < mTargetRestingCount ? 1 : -1;
        if (mRestingCount == mTargetRestingCount && resting < mTargetRestingCount)
            mTargetRestingCount = resting;
        mCounterSettled = false;
    }
}

// ---- Saved state
// ----------------------------------------------------------------------------

void MatchInterface::SyncCounterBalls(DataSync& sync)
{
    // Two floats a ball.
    constexpr std::size_t BallBytes = 8;
    int count = GetBallCount();
    sync.SyncInt32(count);
    if (sync.IsReading()) {
        const DataReader* reader = sync.GetReader();
        if (count < 0 || !reader->HasBytesLeft(static_cast<std::size_t>(count) * BallBytes))
            throw DataReaderException("Bad counter ball count.");
        mCounterBalls.assign(static_cast<std::size_t>(count), {});
    }
    for (CounterBall& ball : mCounterBalls) {
        sync.SyncFloat(ball.y);
        sync.SyncFloat(ball.speed);
    }
}

void MatchInterface::Sync(DataSync& sync)
{
    const int version = sync.GetVersion();
    const bool reading = sync.IsReading();
    if (reading) {
        mRowBrightness = {};
    }
    if (version < 5)
        return;

    sync.SyncBool(mCounterSettled);
    sync.SyncBool(mMeterLit);
    sync.ResetBitPacking();
    sync.SyncInt32(mFeverStart);
    sync.SyncInt32(mFeverFlashTimer);
    sync.SyncInt32(mTopScore);
    sync.SyncInt32(mShownShotScore);
    sync.SyncInt32(mTargetShotScore);
    sync.SyncInt32(mShotMeterTimer);
    sync.SyncInt32(mDropTimer);
    sync.SyncInt32(mCounterOffset);
    sync.SyncInt32(mPendingInsertDelay);
    SyncCounterBalls(sync);

    if (version >= 7) {
        sync.SyncInt32(mChaseRow);
        sync.SyncInt32(mChaseStep);
        sync.SyncInt32(mFlashValue);
    } else if (reading) {
        mChaseRow = mFlashValue = -1;
        mChaseStep = 0;
    }
    if (version >= 8) {
        sync.SyncString(mTopScoreName);
        sync.SyncInt32(mStageNumber);
        sync.SyncInt32(mLevelNumber);
    } else if (reading) {
        mTopScoreName.clear();
    }
    if (version >= 9) {
        sync.SyncInt32(mShownScores[0]);
        sync.SyncInt32(mShownScores[1]);
        sync.SyncInt32(mRollupHold);
    } else if (reading) {
        mShownScores[0] = mShownScores[1] = mRollupHold = 0;
    }
    if (version >= 27) {
        for (std::size_t i = 0; i < 2; ++i) {
            sync.SyncInt32(mTimedTextTimers[i]);
            sync.SyncString(mTimedTexts[i]);
        }
        sync.SyncInt32(mTargetRestingCount);
        sync.SyncInt32(mRestingCount);
    } else if (reading) {
        mTimedTextTimers = {};
        mTimedTexts = {};
        mRestingCount = mTargetRestingCount = std::min(GetBallCount(), RestingBalls);
    }
    if (version >= 34)
        sync.SyncInt32(mChasePatternTimer);
    else if (reading)
        mChasePatternTimer = 0;
    if (version >= 41) {
        sync.SyncInt32(mBlinkTimers[0]);
        sync.SyncInt32(mBlinkTimers[1]);
    } else if (reading) {
        mBlinkTimers = {};
    }
    if (version >= 42)
        sync.SyncInt32(mAdventureTotal);
    else if (reading)
        mAdventureTotal = 0;
    if (version >= 54)
        sync.SyncInt32(mBestShotScore);
    else if (reading)
        mBestShotScore = mShownShotScore;

    if (reading)
        ClampReadValues();
}

void MatchInterface::ClampReadValues()
{
    mShownShotScore = std::max(mShownShotScore, 0);
    if (mChaseRow < -1 || mChaseRow >= FeverRows)
        mChaseRow = -1;
    if (mFlashValue < -1 || mFlashValue >= FeverRows)
        mFlashValue = -1;
    mRestingCount = std::clamp(mRestingCount, 0, RestingBalls);
    mTargetRestingCount = std::clamp(mTargetRestingCount, 0, RestingBalls);
}

// ---- The character panel

void MatchInterface::SelectCharacter(int character, bool snapPose)
{
    CharacterMgr* characters = mMatch.GetCharacters();
    if (characters == nullptr)
        return;
    characters->SelectCharacter(character, 0);
    if (snapPose)
        characters->ResetPose();
    mPresentation.CharacterSelected();
}

void MatchInterface::FlashPowerCounter(int n)
{
    if (CharacterMgr* characters = mMatch.GetCharacters())
        characters->FlashPowerCounter(n);
}

void MatchInterface::SetZenGlow(bool on)
{
    if (CharacterMgr* characters = mMatch.GetCharacters())
        characters->SetGlow(on);
}

int MatchInterface::GetCharacterPower(int index) const
{
    const CharacterMgr* characters = mMatch.GetCharacters();
    const CharacterInfo* character = characters != nullptr ? characters->GetCharacter(index) : nullptr;
    return character != nullptr ? character->mPowerType : -1;
}

} // namespace Kova
