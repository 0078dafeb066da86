#pragma once
// The results dialog at the end of a level: the score breakdown with its
// counting tally, the adventure's stage progress or final totals, the duel
// result, the challenge verdict, an advice line, the level's high scores with
// the new line that opens the name entry, and the buttons that lead on. The
// board keeps one for its whole life and sets it up again for every result.

#include "game/board/BoardPartViews.h"
#include "game/controls/GlimoraDialog.h"
#include "game/players/HighScoreMgr.h"
#include "game/rules/EndLevelResult.h"

#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;

class EndLevelDialog : public GlimoraDialog {
public:
    static constexpr int ExtraButtonId = 0;
    static constexpr int TallyStep = 1500;
    static constexpr int EfficiencyStep = 100000;
    static constexpr int RankLines = 10;

    // The values the tally counts up, each towards its target.
    struct Tally {
        int shotPoints = 0;
        int feverPoints = 0;
        int stylePoints = 0;
        int clearBonus = 0;
        int efficiencyBonus = 0;
        int levelScore = 0;
        int total = 0;
    };

    explicit EndLevelDialog(EndLevelBoard& board);
    ~EndLevelDialog() override;

    // Rebuilds everything for one result; the table is the level's high scores (may be null).
    void SetupForResult(HighScoreTable* table, EndLevelResult kind);
    // The name goes into the lines just entered, and the tables are saved.
    void SetNewHighScoreName(const std::string& name);
    // Out of the board's shown results too; slides out upward and leaves the manager.
    void StartSlideOut(bool deleteWhenOut);

    // One update of the counting tally (also run by Update while shown and settled).
    void UpdateTally();
    bool IsTallyDone() const;

    void Update() override;
    void Draw(Graphics& g) override;
    void SetVisible(bool visible) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseLeave() override;
    int GetPreferredHeight(int width) override;
    void ButtonClicked(int id) override;

    GlimoraButton* GetYesButton() const;
    GlimoraButton* GetNoButton() const;
    GlimoraButton* GetExtraButton() const { return mExtraButton.get(); }

    EndLevelResult mResultKind = EndLevelResult::AdventureWon;
    // The advice line's quote character (0-9), or -1 for a tip: the profile's advice tally counts it.
    int mResultIndex = -1;
    // An advice line was shown and the profile's tally has yet to count it.
    bool mCompletePending = false;

    HighScoreTable* mHighScores = nullptr;
    // The dialog's width: 500 with the duel's player boxes.
    int mContentWidth = 440;
    // The stage and level the stage summary shows.
    int mStage = 0;
    int mLevel = 0;
    bool mWon = false;
    bool mExtraShown = false;
    bool mYesShown = true;
    bool mNoShown = true;
    bool mStageSummary = false;
    bool mAdventureFinished = false;
    int mCompleteBoxCounter = 0;
    int mClearBonusDone = 0;
    bool mDuelResults = false;
    bool mPlayerBoxes = false;
    bool mScoreRows = false;
    bool mHighScoreShown = false;
    bool mPlayLook = false;
    // Raised once an unlock happened on this board; every later result shows it.
    bool mTrophyNotice = false;
    bool mNewUnlocks = false;
    bool mClickHandled = false;
    int mUpdateCounter = 0;
    float mTallyPitch = 0;
    int mPause = 0;
    std::string mAdviceText;
    std::string mTipText;
    int mNewLineY = -1;
    // The rank of the line the last submission entered; -1 for none.
    int mNewRank = -1;

    int mAceScore = 0;
    int mShots = 0;
    int mFreeBalls = 0;
    int mPercentCleared = 0;
    int mRetriesAtStart = 0;
    int mRetries = 0;
    Tally mTarget;
    Tally mShown;

private:
    void ChooseTipText();
    void ComputeScores();
    void ApplyResultTexts();
    std::string ChallengeFailureReason() const;
    void SetButtonShown(GlimoraButton* button, bool shown);
    void ApplyPlayLook(bool on);
    bool IsOverNewLine(int y) const;
    void LeadOn(int id);
    int DrawStageSummary(Graphics& g, int y);
    int DrawCompleteBox(Graphics& g, int y);
    int DrawDuelResults(Graphics& g, int y);
    int DrawScoreRows(Graphics& g, int y);
    int DrawHighScores(Graphics& g, int y);
    int MeasureText(const std::string& text, int width) const;

    EndLevelBoard& mBoard;
    std::unique_ptr<GlimoraButton> mExtraButton;
};

} // namespace Kova
