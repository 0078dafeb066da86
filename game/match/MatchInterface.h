#pragma once
// The in-game interface's game state: the ball counter and its spring, the
// score roll-up, the shot and fever meters, the top score and the timed
// labels. It steps with the match, travels in its state stream and answers
// the rules' requests to the interface; the board's interface draws it.

#include "game/rules/RulesHost.h"

#include <array>
#include <string>
#include <vector>

namespace Kova {

class DataSync;
struct Match;
class MatchPresentation;

class MatchInterface : public RulesInterface {
public:
    // The counter moves and draws at most this many balls; at most RestingBalls weigh on its spring.
    static constexpr int MovedBalls = 25;
    static constexpr int RestingBalls = 15;
    static constexpr int CounterX = 30;
    static constexpr int FeverRows = 25;
    // The step of the counter's drop at which the leaving ball is shot up to the launcher.
    static constexpr int DropKickTick = 20;
    // A timer's last running value; the next update switches it off.
    static constexpr int TimedTextLast = 300;
    static constexpr int BlinkLast = 119;
    static constexpr int FeverFlashLast = 179;
    static constexpr int MultiplierFlashLast = 120;
    static constexpr int ShotMeterLast = 399;

    struct CounterBall {
        float y = 0;
        float speed = 0;
    };

    // The match and its presentation outlive its interface state.
    MatchInterface(Match& match, MatchPresentation& presentation);
    MatchInterface(const MatchInterface&) = delete;
    MatchInterface& operator=(const MatchInterface&) = delete;
    virtual ~MatchInterface() = default;

    // The empty-board state.
    void Reset();
    // The saved game's part of the interface.
    void Sync(DataSync& sync);
    // The adventure total from the profile; the top score and its holder from the level's high-score table.
    void UpdateTopScore();
    // The top score, then the stage and level numbers.
    void RefreshLevelInfo();
    // One sub-step: timers, roll-up, meters, the counter's balls and the fever chase.
    void Update();

    // ---- Ball counter
    // No ball of the counter is moving.
    bool IsBallCounterIdle() const override { return mCounterSettled; }
    int GetBallCount() const override { return static_cast<int>(mCounterBalls.size()); }
    // Rebuilds the counter with n balls at rest.
    void SetBallCount(int n) override;
    // n balls fall in from the top; `instant` puts them straight in at the bottom.
    void AddBallsToCounter(int n, bool instant) override;
    // A ball pushed in under the stack.
    void InsertBallAtBottom();
    // The next ball leaves the counter for the launcher; the launcher is loaded when it has left.
    void DropNextBall() override;
    bool IsBallDropping() const override { return mDropTimer != 0; }
    // y of the last counter ball with 1..25 balls, else -1.
    int GetTopCounterBallY() const;
    // Where the last counter ball is drawn (its top left corner); false without balls or beyond the drawn ones.
    bool GetLastCounterBallPosition(float& x, float& y) const override;
    // The rest position of the lowest ball.
    int GetCounterTop() const;
    const std::vector<CounterBall>& GetCounterBalls() const { return mCounterBalls; }
    int GetRestingCount() const { return mRestingCount; }
    int GetDropTimer() const { return mDropTimer; }
    // The height of a counter ball.
    static int BallSpacing();

    // ---- Score display
    bool IsScoreRollupDone() const override;
    void FinishScoreRollup() override;
    // The roll-up waits at least `ticks` sub-steps; of two waits the longer holds.
    void HoldScoreRollup(int ticks) override;
    int GetShownScore(int player) const { return mShownScores[player == 0 ? 0 : 1]; }
    int GetTopScore() const { return mTopScore; }
    const std::string& GetTopScoreName() const { return mTopScoreName; }
    int GetAdventureTotal() const { return mAdventureTotal; }
    // The results' tally counts the total up.
    void SetAdventureTotal(int total) { mAdventureTotal = total; }
    int GetStageNumber() const { return mStageNumber; }
    int GetLevelNumber() const { return mLevelNumber; }

    // ---- Meters
    void FlashMultiplier() override { mMultiplierFlashTimer = 1; }
    int GetMultiplierFlashTimer() const { return mMultiplierFlashTimer; }
    // The score is the rules' own; the meter reads it each update.
    void StartShotMeter(int /*score*/) override { mShotMeterTimer = 1; }
    int GetShotMeterTimer() const { return mShotMeterTimer; }
    int GetShownShotScore() const { return mShownShotScore; }
    int GetTargetShotScore() const { return mTargetShotScore; }
    int GetBestShotScore() const { return mBestShotScore; }
    bool IsMeterLit() const { return mMeterLit; }
    // A shot starts: the chase begins again from the oranges hit so far.
    void ResetFeverMeter();
    // The shot is over.
    void StopFeverMeter() override;
    void StartFeverMeterFlash() override;
    int GetFeverFlashTimer() const { return mFeverFlashTimer; }
    int GetFlashValue() const { return mFlashValue; }
    // The fever finale's wave over all rows.
    void StartFeverMeterChase() override;
    int GetChasePatternTimer() const { return mChasePatternTimer; }
    int GetRowBrightness(int row) const { return mRowBrightness[static_cast<std::size_t>(row)]; }
    int GetFeverStart() const { return mFeverStart; }
    int GetChaseRow() const { return mChaseRow; }
    int GetChaseStep() const { return mChaseStep; }

    // ---- The character panel
    // The character takes the panel (its pose snapped when asked) and the panels their skin.
    void SelectCharacter(int character, bool snapPose) override;
    void FlashPowerCounter(int n) override;
    void SetZenGlow(bool on) override;
    int GetCharacterPower(int index) const override;

    // Timers whose starters lie outside the interface; stored and reset with it.
    std::array<int, 2> mTimedTextTimers{};
    std::array<std::string, 2> mTimedTexts;
    std::array<int, 2> mBlinkTimers{};
    int mBallsLeftBlinkTimer = 0;

private:
    void UpdateScoreRollup();
    void UpdateTopScoreFromPlayer();
    void UpdateShotMeter();
    void UpdateBallCounter();
    void UpdateFeverChase();
    void UpdateChasePattern();
    void EndDrop();
    void SyncCounterBalls(DataSync& sync);
    // Values that size or index drawing, kept in range after reading.
    void ClampReadValues();

    Match& mMatch;
    MatchPresentation& mPresentation;
    int mFeverStart = -1;
    int mFeverFlashTimer = 0;
    int mChaseRow = -1;
    int mChaseStep = 0;
    int mFlashValue = -1;
    int mChasePatternTimer = 0;
    int mShownShotScore = 0;
    int mTargetShotScore = 0;
    int mBestShotScore = 0;
    int mShotMeterTimer = 0;
    int mDropTimer = 0;
    int mCounterOffset = 0;
    int mPendingInsertDelay = 0;
    int mTopScore = 0;
    int mAdventureTotal = 0;
    std::string mTopScoreName;
    int mStageNumber = 0;
    int mLevelNumber = 0;
    int mShownScores[2] = {};
    int mRollupHold = 0;
    int mRestingCount = 0;
    int mTargetRestingCount = 0;
    int mMultiplierFlashTimer = 0;
    std::array<int, FeverRows> mRowBrightness{};
    bool mCounterSettled = true;
    bool mMeterLit = false;
    std::vector<CounterBall> mCounterBalls;
};

} // namespace Kova
