#pragma once
// The in-game interface: panels, score roll-up, ball counter, fever meter.
// It answers the rules' requests to it itself.

#include "game/board/BoardPartViews.h"
#include "game/rules/RulesHost.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class DataSync;
class Graphics;
class Image;
class MemoryImage;

class InterfaceMgr : public RulesInterface {
public:
    // The counter moves and draws at most this many balls; at most RestingBalls weigh on its spring.
    static constexpr int MovedBalls = 25;
    static constexpr int RestingBalls = 15;
    static constexpr int CounterX = 30;
    static constexpr int FeverRows = 25;
    static constexpr int FeverRowBottomY = 509;
    static constexpr int FeverRowSpacing = 14;
    // The step of the counter's drop at which the leaving ball is shot up to the launcher.
    static constexpr int DropKickTick = 20;
    // A timer's last running value; the next update switches it off.
    static constexpr int TimedTextLast = 300;
    static constexpr int BlinkLast = 119;
    static constexpr int FeverFlashLast = 179;
    static constexpr int MultiplierFlashLast = 120;
    static constexpr int ShotMeterLast = 399;
    static constexpr int ReplayCoverClosed = 10;
    // Periods the replay button blinks when its cover has opened.
    static constexpr int CoverBlinks = 1;
    static constexpr int FeverCoverBlinks = 8;
    static constexpr int LastPanelSkin = 10;
    // A fading panel set loses this much alpha an update.
    static constexpr float PanelFadeStep = 0.04f;

    // The five panel images, each covering its own window of the screen.
    enum PanelId { PanelLeft, PanelRight, PanelTop, PanelTopCentre, PanelBottom, PanelCount };
    using PanelSet = std::array<std::unique_ptr<MemoryImage>, PanelCount>;
    struct FadingPanels {
        PanelSet panels;
        float alpha = 1.0f;
    };

    struct CounterBall {
        float y = 0;
        float speed = 0;
    };

    explicit InterfaceMgr(InterfaceBoard& board);
    InterfaceMgr(const InterfaceMgr&) = delete;
    InterfaceMgr& operator=(const InterfaceMgr&) = delete;
    virtual ~InterfaceMgr();

    // The interface's empty-board state.
    void Reset();
    // The saved game's part of the interface.
    void Sync(DataSync& sync);
    // The adventure total from the profile; the top score and its holder from the level's high-score table.
    void UpdateTopScore();
    // The top score, then the stage and level numbers.
    void RefreshLevelInfo();
    // Picks the skin (the selected character's slot, else the level's entry) and composes the panels in it;
    // in 3D the old panels fade out unless `skipFade`.
    void UpdatePanelSkin(bool skipFade = false);
    // The skin of a level's panel entry: 11 and negatives give the first, above 10 the last.
    static int PanelSkinOfLevelEntry(int entry);
    MemoryImage* GetPanelImage(PanelId panel) const { return mPanels[static_cast<std::size_t>(panel)].get(); }
    MemoryImage* GetCornerMask(int corner) const { return mCornerMasks[static_cast<std::size_t>(corner)].get(); }
    const std::vector<FadingPanels>& GetFadingPanels() const { return mFadingPanels; }
    // Panels, counter, cover, fever meter and score panel.
    void Draw(Graphics& g);
    // The free-ball meter and the shot label (or the balls left).
    void DrawShotMeter(Graphics& g);
    // One sub-step: timers, roll-up, meters, the counter's balls, the fever chase and the replay cover.
    void Update();
    // The highlight of the challenge panels 0 (left) and 1 (right), 0..1: above 0 while hovered or fading.
    float GetPanelHighlight(int panel) const { return mPanelHighlights[panel == 0 ? 0 : 1]; }
    // One update of a panel's fade: toward 1 while hovered, toward 0 otherwise.
    void FadePanelHighlight(int panel, bool hovered);

    // ---- Ball counter ------------------------------------------------------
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
    static int GetCounterX() { return CounterX; }
    // Where the last counter ball is drawn (its top left corner); false without balls or beyond the drawn ones.
    bool GetLastCounterBallPosition(float& x, float& y) const override;
    // The rest position of the lowest ball.
    int GetCounterTop() const;
    const std::vector<CounterBall>& GetCounterBalls() const { return mCounterBalls; }
    int GetRestingCount() const { return mRestingCount; }
    int GetDropTimer() const { return mDropTimer; }

    // ---- Score display
    // ---------------------------------------------------------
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
    // ----------------------------------------------------------------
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

    // ---- The character panel
    // The character takes the panel (its pose snapped when asked) and the panels their skin.
    void SelectCharacter(int character, bool snapPose) override;
    void FlashPowerCounter(int n) override;
    void SetZenGlow(bool on) override;
    int GetCharacterPower(int index) const override;
    int GetChaseStep() const { return mChaseStep; }
    int GetReplayCover() const { return mReplayCover; }
    int GetPanelSkin() const { return mPanelSkin; }

    // Timers whose starters lie outside the interface; stored and reset with it.
    std::array<int, 2> mTimedTextTimers{};
    std::array<std::string, 2> mTimedTexts;
    std::array<int, 2> mBlinkTimers{};
    int mBallsLeftBlinkTimer = 0;

private:
    int BallSpacing() const;
    void UpdateScoreRollup();
    void UpdateTopScoreFromPlayer();
    void UpdateShotMeter();
    void UpdateBallCounter();
    void UpdateFeverChase();
    void UpdateChasePattern();
    void UpdateReplayCover();
    void EndDrop();
    void SyncCounterBalls(DataSync& sync);
    int PickPanelSkin() const;
    void ComposePanels();
    void DrawPanelSet(Graphics& g, const PanelSet& panels);
    void DrawReplayCover(Graphics& g);
    void DrawFeverMeter(Graphics& g);
    void DrawFreeBallMeter(Graphics& g);
    void DrawShotLabel(Graphics& g);
    void DrawScorePanel(Graphics& g);
    void DrawHighlights(Graphics& g);
    void DrawNormalPanel(Graphics& g);
    void DrawStagePanel(Graphics& g);
    void DrawChallengePanel(Graphics& g);
    void DrawDuelPanel(Graphics& g);
    std::string ChallengeLevelProgress() const;
    std::string LivesLabel() const;
    std::string BallLabel(int player) const;
    // Values that size or index drawing, kept in range after reading.
    void ClampReadValues();

    InterfaceBoard& mBoard;
    PanelSet mPanels;
    std::array<std::unique_ptr<MemoryImage>, 4> mCornerMasks;
    std::vector<FadingPanels> mFadingPanels;
    float mPanelHighlights[2] = {};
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
    int mReplayCover = ReplayCoverClosed;
    int mPanelSkin = -1;
    std::array<int, FeverRows> mRowBrightness{};
    bool mCounterSettled = true;
    bool mMeterLit = false;
    std::vector<CounterBall> mCounterBalls;
};

} // namespace Kova
