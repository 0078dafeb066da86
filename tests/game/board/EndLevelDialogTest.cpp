// The results dialog on fakes: texts and buttons per result, the stage
// summary's position, the tally, challenge failure reasons, the high-score
// lines and the name entry they open.

#include "BoardTestSupport.h"

#include "framework/graphics/Graphics.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/controls/GlimoraButton.h"

namespace Kova::Test {
namespace {

class ResultRules : public ScriptedRules {
public:
    using ScriptedRules::ScriptedRules;
    bool HasPlayerWon() const override { return won; }
    int GetClearBonus() const override { return clearBonus; }
    int GetLevelStylePoints() const override { return stylePoints; }
    const ScoreStats& GetLevelStats(int /*player*/) const override { return stats; }

    bool won = false;
    int clearBonus = 0;
    int stylePoints = 0;
    ScoreStats stats;
};

class EndLevelDialogTest : public testing::Test {
public:
    void SetUp() override
    {
        board.reset();
        board = std::make_unique<Board>(host, [this](Board& b) {
            auto r = std::make_unique<ResultRules>(b);
            rules = r.get();
            return r;
        });
        board->mMatch.level.mLevelPath = "levels/spiral.dat";
        challenge = new TrophyInfo;
        challenge->mId = 7;
        challenge->mLevels = {"spiral", "tower", "mill"};
    }

    EndLevelDialog& Dialog() { return *board->mEndLevelDialog; }

    void Setup(int mode, int kind, HighScoreTable* table = nullptr)
    {
        board->mMatch.level.mGameMode = mode;
        Dialog().SetupForResult(table, static_cast<EndLevelResult>(kind));
    }

    // Runs the tally until nothing moves, recording each update's shown values.
    std::vector<EndLevelDialog::Tally> RunTally(int updates)
    {
        std::vector<EndLevelDialog::Tally> seen;
        for (int i = 0; i < updates; ++i) {
            Dialog().UpdateTally();
            ++Dialog().mUpdateCounter;
            seen.push_back(Dialog().mShown);
        }
        return seen;
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ResultRules* rules = nullptr;
    std::unique_ptr<Board> board;
    RefPtr<TrophyInfo> challenge;
};

TEST_F(EndLevelDialogTest, HeadersLabelsAndButtonsByResult)
{
    struct Case {
        const char* name;
        int mode;
        int kind;
        bool won;
        bool notice;
        bool duel;
        const char* header;
        bool yes, no, extra;
        const char* yesLabel;
        const char* noLabel;
    };
    const std::vector<Case> cases = {
        {"adventure won", GameModeAdventure, 0, true, false, false, "Level Complete!", false, true, false, "Main Menu",
         "Next Level"},
        {"adventure won, trophy", GameModeAdventure, 0, true, true, false, "Level Complete!", false, true, false,
         "Main Menu", "Grab Your New Trophy!"},
        {"quick play won", GameModeQuickPlay, 1, true, false, false, "Level Complete!", true, true, true, "Main Menu",
         "Replay Level"},
        {"quick play lost", GameModeQuickPlay, 1, false, false, false, "Try Again!", true, true, true, "Main Menu",
         "Replay Level"},
        {"quick play, trophy", GameModeQuickPlay, 1, true, true, false, "Level Complete!", false, true, false,
         "Main Menu", "Grab Your New Trophy!"},
        {"duel", GameModeDuel, 1, true, false, true, "Results", true, true, true, "Main Menu", "Replay Level"},
        {"adventure lost", GameModeAdventure, 2, false, false, false, "Try Again!", false, true, false, "Main Menu",
         "Retry Level"},
        {"challenge failed", GameModeChallenge, 2, false, false, false, "Try Again!", true, true, true, "Main Menu",
         "Retry Challenge"},
        {"life lost", GameModeChallenge, 3, false, false, false, "Continue Challenge?", true, true, false,
         "Restart Challenge", "Continue Challenge"},
        {"challenge goes on", GameModeChallenge, 4, true, false, false, "Level Done", true, true, false,
         "Restart Challenge", "Continue Challenge"},
        {"level passed", GameModeChallenge, 5, true, false, false, "Level Passed!", true, false, false,
         "Continue Challenge", ""},
        {"level passed, trophy", GameModeChallenge, 5, true, true, false, "Level Passed!", true, true, false,
         "Continue Challenge", "Grab Your New Trophy!"},
        {"challenge won", GameModeChallenge, 6, true, false, false, "Way to Go!", true, false, false, "Trophy Menu",
         ""},
        {"challenge won, trophy", GameModeChallenge, 6, true, true, false, "Way to Go!", true, true, false,
         "Trophy Menu", "Grab Your New Trophy!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host.profile = true;
        board->mMatch.setup.level.stage = 2;
        board->mMatch.setup.level.index = 3;
        host.newUnlocks = c.notice ? 1 : 0;
        rules->won = c.won;
        rules->mPlayers.mDuel = c.duel;
        if (c.mode == GameModeChallenge)
            board->mMatch.level.mTrophy = challenge;
        Setup(c.mode, c.kind);
        EndLevelDialog& d = Dialog();
        EXPECT_EQ(d.mDialogHeader, c.header);
        EXPECT_EQ(d.mYesShown, c.yes);
        EXPECT_EQ(d.mNoShown, c.no);
        EXPECT_EQ(d.mExtraShown, c.extra);
        EXPECT_EQ(d.GetExtraButton()->mVisible, c.extra);
        if (c.yes) {
            EXPECT_EQ(d.GetYesButton()->mLabel, c.yesLabel);
        }
        if (c.no) {
            EXPECT_EQ(d.GetNoButton()->mLabel, c.noLabel);
        }
    }
}

TEST_F(EndLevelDialogTest, AdventureButtonsFollowTheNewPosition)
{
    host.profile = true;
    rules->won = true;
    const struct {
        int stage, level;
        const char* header;
        const char* label;
        bool playLook;
    } cases[] = {{3, 2, "Level Complete!", "Next Level", true},
                 {3, 0, "Stage Complete!", "Next Stage", true},
                 {0, 0, "Stage Complete!", "Continue", false}};
    for (const auto& c : cases) {
        board->mMatch.setup.level.stage = c.stage;
        board->mMatch.setup.level.index = c.level;
        Setup(GameModeAdventure, 0);
        EXPECT_EQ(Dialog().mDialogHeader, c.header) << c.stage << " " << c.level;
        EXPECT_EQ(Dialog().GetNoButton()->mLabel, c.label) << c.stage << " " << c.level;
        EXPECT_EQ(Dialog().mPlayLook, c.playLook) << c.stage << " " << c.level;
    }
}

TEST_F(EndLevelDialogTest, StageSummaryStepsBackOneLevel)
{
    host.profile = true;
    rules->won = true;
    const struct {
        int stage, level, shownStage, shownLevel;
    } cases[] = {{0, 0, 11, 4}, {4, 0, 3, 4}, {4, 3, 4, 2}};
    for (const auto& c : cases) {
        board->mMatch.setup.level.stage = c.stage;
        board->mMatch.setup.level.index = c.level;
        Setup(GameModeAdventure, 0);
        EXPECT_TRUE(Dialog().mStageSummary);
        EXPECT_EQ(Dialog().mStage, c.shownStage) << c.stage << " " << c.level;
        EXPECT_EQ(Dialog().mLevel, c.shownLevel) << c.stage << " " << c.level;
    }
    // Other results keep the position.
    board->mMatch.setup.level.stage = 0;
    board->mMatch.setup.level.index = 0;
    rules->won = false;
    Setup(GameModeAdventure, 2);
    EXPECT_FALSE(Dialog().mStageSummary);
    EXPECT_EQ(Dialog().mStage, 0);
    EXPECT_EQ(Dialog().mLevel, 0);
    // A second run through the adventure shows no stage progress.
    rules->won = true;
    host.adventureCompletions = 1;
    Setup(GameModeAdventure, 0);
    EXPECT_FALSE(Dialog().mStageSummary);
}

TEST_F(EndLevelDialogTest, TallyStepsInOrderWithItsPausesAndPitch)
{
    host.profile = true;
    host.adventureScore = 100000;
    board->mMatch.setup.level.stage = 3;
    board->mMatch.setup.level.index = 2;
    rules->won = true;
    rules->mPlayers.mScores[0] = 9000;
    rules->levelEndFacts.startScore = 1000;
    rules->stats.mFeverScore = 2000;
    rules->clearBonus = 3100;
    Setup(GameModeAdventure, 0);
    EndLevelDialog& d = Dialog();
    // Level score 8,000: shot points 6,000, fever 2,000, style 0.
    EXPECT_EQ(d.mTarget.shotPoints, 6000);
    EXPECT_EQ(d.mShown.total, 100000 - 8000 - 3100);
    d.mStageSummary = false; // no hold at the start

    const std::vector<EndLevelDialog::Tally> seen = RunTally(400);
    // The first 50 updates wait, then 1,500 a step.
    EXPECT_EQ(seen[49].shotPoints, 0);
    EXPECT_EQ(seen[50].shotPoints, 1500);
    EXPECT_EQ(seen[53].shotPoints, 6000);
    EXPECT_EQ(seen[53].feverPoints, 0);
    EXPECT_EQ(seen[54].feverPoints, 1500);
    // Fever, then the level score is whole: a pause of 50 before the clear bonus.
    EXPECT_EQ(seen[55].feverPoints, 2000);
    EXPECT_EQ(seen[55].levelScore, 8000);
    EXPECT_EQ(seen[105].clearBonus, 0);
    EXPECT_EQ(seen[106].clearBonus, 1500);
    EXPECT_EQ(seen[108].clearBonus, 3100);
    EXPECT_EQ(d.mClearBonusDone, 1);
    EXPECT_EQ(seen.back().total, 100000);
    EXPECT_TRUE(d.IsTallyDone());
    EXPECT_EQ(host.GetAdventureScore(), board->mMatch.GetInterface().GetAdventureTotal());
}

TEST_F(EndLevelDialogTest, EfficiencyBonusStepsByAHundredThousand)
{
    host.profile = true;
    host.adventureScore = 500000;
    host.adventureFinished = true;
    host.efficiencyBonus = 250000;
    board->mMatch.setup.level.stage = 0;
    board->mMatch.setup.level.index = 0;
    host.adventureCompletions = 1;
    rules->won = true;
    Setup(GameModeAdventure, 0);
    EndLevelDialog& d = Dialog();
    d.mStageSummary = false;
    d.mPause = 0;
    d.UpdateTally();
    EXPECT_EQ(d.mShown.efficiencyBonus, 100000);
    // The clear bonus (none) is whole once the bonus starts: its pause comes first.
    EXPECT_EQ(d.mPause, 100);
    d.mPause = 0;
    d.UpdateTally();
    d.UpdateTally();
    EXPECT_EQ(d.mShown.efficiencyBonus, 250000);
}

TEST_F(EndLevelDialogTest, PitchRisesEveryTenthUpdateAndNothingPlaysWhenNothingSteps)
{
    host.profile = true;
    rules->won = true;
    rules->mPlayers.mScores[0] = 60000;
    board->mMatch.setup.level.stage = 3;
    board->mMatch.setup.level.index = 2;
    Setup(GameModeAdventure, 0);
    EndLevelDialog& d = Dialog();
    d.mStageSummary = false;
    d.mPause = 0;
    RunTally(21);
    // Updates 0, 10 and 20 stepped.
    EXPECT_EQ(d.mTallyPitch, 3.0f);

    // Everything at its target: no step, no rising sound.
    rules->mPlayers.mScores[0] = 0;
    Setup(GameModeQuickPlay, 1);
    Dialog().mPause = 0;
    RunTally(30);
    EXPECT_TRUE(Dialog().IsTallyDone());
    EXPECT_EQ(Dialog().mTallyPitch, 0.0f);
}

TEST_F(EndLevelDialogTest, ChallengeFailureReportsTheFirstUnmetCondition)
{
    board->mMatch.level.mTrophy = challenge;
    const struct {
        int scoreReq, scoreCeil, score;
        bool clearLevel;
        int lives;
        const char* reason;
    } cases[] = {
        {5000, 3000, 4000, false, 1, "You didn't get 5,000 points.\n\n"},
        {5000, 3000, 6000, false, 1, "You didn't stay under 3,000 points.\n\n"},
        {0, 0, 100, true, 1, "You didn't clear all of the pegs on the level.\n\n"},
        {0, 0, 100, false, 3, "You ran out of lives.\n\n"},
        {0, 0, 100, false, 1, "You didn't clear all of the orange pegs on the level.\n\n"},
    };
    for (const auto& c : cases) {
        challenge->mScoreReq = c.scoreReq;
        challenge->mScoreCeil = c.scoreCeil;
        challenge->mClearLevel = c.clearLevel;
        challenge->mLives = c.lives;
        rules->mPlayers.mScores[0] = c.score;
        Setup(GameModeChallenge, 2);
        EXPECT_EQ(Dialog().mAdviceText, std::string(c.reason) + "Would you like to retry the challenge?");
    }
}

TEST_F(EndLevelDialogTest, LevelsLeftAndLivesLeft)
{
    board->mMatch.level.mTrophy = challenge;
    board->mMatch.level.mChallengeLevel = 1;
    Setup(GameModeChallenge, 4);
    EXPECT_EQ(Dialog().mAdviceText, "There is 1 level left in this challenge.");
    board->mMatch.level.mChallengeLevel = 0;
    Setup(GameModeChallenge, 4);
    EXPECT_EQ(Dialog().mAdviceText, "There are 2 levels left in this challenge.");

    challenge->mLives = 3;
    board->mMatch.level.mLivesLeft = 1;
    Setup(GameModeChallenge, 3);
    EXPECT_EQ(Dialog().mAdviceText, "Don't let this level stop you.  You can do it!\n\nThis is your last life.");
    board->mMatch.level.mLivesLeft = 2;
    Setup(GameModeChallenge, 3);
    EXPECT_EQ(Dialog().mAdviceText, "Don't let this level stop you.  You can do it!\n\nYou have 2 lives left.");
}

TEST_F(EndLevelDialogTest, HighScoreLinesAndTheNewLine)
{
    host.profile = true;
    HighScoreTable table(3);
    table[1].mName = "Ann";
    table[1].mScore = 900;
    table[1].mNew = true;
    Setup(GameModeQuickPlay, 1, &table);
    EndLevelDialog& d = Dialog();
    ASSERT_TRUE(d.mHighScoreShown);
    board->PositionEndLevelDialog();
    Graphics g;
    d.Draw(g);
    ASSERT_GE(d.mNewLineY, 0);
    const int lineY = d.mNewLineY;

    // A double click is not a new request.
    d.MouseDown(50, lineY, 2);
    EXPECT_TRUE(host.nameDialogs.empty());
    d.MouseDown(50, lineY + 3, 1);
    ASSERT_EQ(host.nameDialogs.size(), 1u);
    EXPECT_EQ(host.nameDialogs[0], "16|Ann|225|-1|350");

    // The entered name goes into the new line and the tables are saved.
    board->SubmitHighScoreName("Bea");
    EXPECT_EQ(table[1].mName, "Bea");
    EXPECT_EQ(table[0].mName, "");
    EXPECT_EQ(host.highScoreSaves, 1);

    // The new line past the ten shown ranks has no line to click.
    HighScoreTable longTable(12);
    longTable[11].mNew = true;
    Setup(GameModeQuickPlay, 1, &longTable);
    d.Draw(g);
    EXPECT_EQ(d.mNewLineY, -1);
}

TEST_F(EndLevelDialogTest, QuickPlayResultTakesTheLevelsTable)
{
    host.profile = true;
    board->mMatch.level.mGameMode = GameModeQuickPlay;
    board->ShowLevelResult(EndLevelResult::Played);
    EXPECT_EQ(Dialog().mHighScores, &host.highScores["spiral"]);
    EXPECT_TRUE(Dialog().IsSliding());

    board->mMatch.level.mGameMode = GameModeAdventure;
    board->ShowLevelResult(EndLevelResult::Failed);
    EXPECT_EQ(Dialog().mHighScores, nullptr);
}

TEST_F(EndLevelDialogTest, ButtonsLeadOnOnce)
{
    host.profile = true;
    Setup(GameModeQuickPlay, 1);
    Dialog().ButtonClicked(EndLevelDialog::ExtraButtonId);
    Dialog().ButtonClicked(EndLevelDialog::ExtraButtonId);
    EXPECT_EQ(host.routes, std::vector<std::string>{"1 0"});

    board->mMatch.level.mTrophy = challenge;
    Setup(GameModeChallenge, 4);
    Dialog().ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(host.calls.back(), "ConfirmRestart " + std::to_string(Dialog().mY));

    host.newUnlocks = 1;
    Setup(GameModeChallenge, 6);
    Dialog().ButtonClicked(Dialog::NoButtonId);
    EXPECT_EQ(host.routes.back(), "4 4");
}

TEST_F(EndLevelDialogTest, AdviceLineIsCountedOnceAsTheNextLevelStarts)
{
    host.profile = true;
    host.advice.total = 3;
    host.advice.other = 2;
    Setup(GameModeQuickPlay, 1);
    EXPECT_EQ(Dialog().mTipText, "Tip 2");
    EXPECT_TRUE(Dialog().mCompletePending);
    EXPECT_EQ(Dialog().mResultIndex, -1);

    // With a high-score table there is no advice line.
    HighScoreTable table(1);
    Setup(GameModeQuickPlay, 1, &table);
    EXPECT_TRUE(Dialog().mTipText.empty());
    EXPECT_FALSE(Dialog().mCompletePending);
}

} // namespace
} // namespace Kova::Test
