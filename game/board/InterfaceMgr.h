#pragma once
// The in-game interface: panels, score roll-up, ball counter, fever meter.

namespace Kova {

class Board;

class InterfaceMgr {
public:
    // The counter shows at most this many balls.
    static constexpr int MaxBallsShown = 15;
    static constexpr int MultiplierFlashTicks = 120;

    explicit InterfaceMgr(Board& board) : mBoard(board) {}
    InterfaceMgr(const InterfaceMgr&) = delete;
    InterfaceMgr& operator=(const InterfaceMgr&) = delete;
    virtual ~InterfaceMgr() = default;

    // The interface's empty-board state.
    // todo: the panels' own animations and skins
    void Reset();
    // todo: the level's names and counters on the panels
    void RefreshLevelInfo() {}
    // todo: pick the panel skin for the level's background
    void UpdatePanelSkin() {}
    // One sub-step of the score roll-up and the meters' timers.
    // todo: the panel animations and the counter's moving balls
    void Update();
    // The highlight of the challenge panels 0 (left) and 1 (right), 0..1: above 0 while hovered or fading.
    float GetPanelHighlight(int panel) const { return mPanelHighlights[panel == 0 ? 0 : 1]; }
    // One update of a panel's fade: toward 1 while hovered, toward 0 otherwise.
    void FadePanelHighlight(int panel, bool hovered);

    // ---- Ball counter ------------------------------------------------------
    // No ball of the counter is moving.
    bool IsBallCounterIdle() const { return mBallsMoving == 0; }
    int GetBallCount() const { return mBallCount; }
    // Rebuilds the counter with n balls.
    void SetBallCount(int n);
    // n balls come in from the top; `instant` puts them in place at once.
    // todo: the falling balls' look (they arrive at once for now)
    void AddBallsToCounter(int n, bool instant);
    // The next ball leaves the counter for the launcher; it arrives BallDropTicks sub-steps later.
    // todo: the ball's fall along the counter (it arrives after a fixed delay for now)
    void DropNextBall();
    bool IsBallDropping() const { return mBallDropTicks > 0; }
    static constexpr int BallDropTicks = 20;

    // ---- Score display ---------------------------------------------------------
    bool IsScoreRollupDone() const;
    void FinishScoreRollup();
    // The roll-up waits at least `ticks` sub-steps; of two waits the longer holds.
    void HoldScoreRollup(int ticks);
    int GetShownScore(int player) const { return mShownScores[player == 0 ? 0 : 1]; }

    // ---- Meters ----------------------------------------------------------------
    // todo: the meters' look (multiplier flash, shot meter, fever meter)
    void FlashMultiplier() { mMultiplierFlashTicks = MultiplierFlashTicks; }
    int GetMultiplierFlashTicks() const { return mMultiplierFlashTicks; }
    void StartShotMeter(int score) { mShotMeterScore = score; }
    int GetShotMeterScore() const { return mShotMeterScore; }
    void StartFeverMeterChase() { mFeverMeterChase = true; }
    bool IsFeverMeterChasing() const { return mFeverMeterChase; }
    static constexpr int FeverMeterFlashTicks = 180;
    void StartFeverMeterFlash() { mFeverMeterFlashTicks = FeverMeterFlashTicks; }
    int GetFeverMeterFlashTicks() const { return mFeverMeterFlashTicks; }
    // Ends the fever meter's flash and chase.
    void StopFeverMeter()
    {
        mFeverMeterFlashTicks = 0;
        mFeverMeterChase = false;
    }

private:
    Board& mBoard;
    int mBallCount = 0;
    int mBallsMoving = 0;
    int mBallDropTicks = 0;
    int mShownScores[2] = {};
    int mRollupHold = 0;
    int mMultiplierFlashTicks = 0;
    int mShotMeterScore = 0;
    bool mFeverMeterChase = false;
    int mFeverMeterFlashTicks = 0;
    float mPanelHighlights[2] = {};
};

} // namespace Kova
