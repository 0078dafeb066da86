// The end of a level on fakes: result kinds, challenge conditions, the duel
// record, high scores and challenge bests, and the order of the record calls.

#include "BoardTestSupport.h"

#include "game/board/EndLevelDialog.h"

namespace Kova::Test {
namespace {

// Scripted rules answering the level-end questions from plain values.
class EndRules : public ScriptedRules {
public:
    using ScriptedRules::ScriptedRules;
    bool HasPlayerWon() const override { return won; }
    bool IsLevelDone(bool /*honourNoForceWin*/) override { return done; }
    int GetClearBonus() const override { return clearBonus; }
    int CountStyleShotKinds() const override { return styleKinds; }
    int GetLevelStylePoints() const override { return stylePoints; }
    const ScoreStats& GetLevelStats(int player) const override { return stats[static_cast<std::size_t>(player)]; }
    int GetPermanentPower(int /*player*/) const override { return permanentPower; }

    bool won = false;
    bool done = true;
    int clearBonus = 0;
    int styleKinds = 0;
    int stylePoints = 0;
    std::array<ScoreStats, 2> stats;
    int permanentPower = 0;
};

class BoardLevelEndTest : public testing::Test {
public:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, [this](Board& b) {
            auto r = std::make_unique<EndRules>(b);
            rules = r.get();
            return r;
        });
        board->mMatch.level.mLevelPath = "levels/spiral.dat";
        rules->mSetup.mNumOrange = 25;
        challenge = new TrophyInfo;
        challenge->mId = 12;
        challenge->mLevels = {"spiral", "tower"};
    }

    void PlayChallenge()
    {
        board->mMatch.level.mGameMode = GameModeChallenge;
        board->mMatch.level.mTrophy = challenge;
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    EndRules* rules = nullptr;
    std::unique_ptr<Board> board;
    RefPtr<TrophyInfo> challenge;
};

TEST_F(BoardLevelEndTest, ResultKinds)
{
    struct Case {
        const char* name;
        int mode;
        bool withChallenge;
        bool scoreReset;
        int level;
        bool won;
        int livesBefore;
        int kind;
        int livesAfter;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases = {
        {"adventure won", GameModeAdventure, false, true, 0, true, 1, 0, 1, {}},
        {"adventure lost", GameModeAdventure, false, true, 0, false, 1, 2, 1, {}},
        {"quick play", GameModeQuickPlay, false, true, 0, true, 1, 1, 1, {}},
        {"challenge mode without a challenge", GameModeChallenge, false, true, 0, true, 1, 1, 1, {}},
        {"duel with a challenge set", GameModeDuel, true, true, 0, true, 1, 1, 1, {}},
        {"no score reset, first level won", GameModeChallenge, true, false, 0, true, 1, 4, 1, {}},
        {"no score reset, first level lost", GameModeChallenge, true, false, 0, false, 1, 4, 1, {}},
        {"no score reset, last level won", GameModeChallenge, true, false, 1, true, 1, 6, 1, {"ChallengeWon 12"}},
        {"first level won", GameModeChallenge, true, true, 0, true, 1, 5, 1, {}},
        {"lost with two lives", GameModeChallenge, true, true, 0, false, 2, 3, 1, {}},
        {"lost with the last life", GameModeChallenge, true, true, 0, false, 1, 2, 0, {"ChallengeLost 12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.records.clear();
        board->mMatch.level.mGameMode = c.mode;
        board->mMatch.level.mTrophy = c.withChallenge ? challenge : nullptr;
        challenge->mScoreReset = c.scoreReset;
        board->mMatch.level.mChallengeLevel = c.level;
        board->mMatch.level.mLivesLeft = c.livesBefore;
        rules->won = c.won;
        EXPECT_EQ(static_cast<int>(board->mMatch.ComputeLevelResult()), c.kind);
        EXPECT_EQ(board->mMatch.GetLevel().mLivesLeft, c.livesAfter);
        EXPECT_EQ(host.records, c.records);
    }
}

TEST_F(BoardLevelEndTest, ChallengeConditions)
{
    struct Case {
        const char* name;
        int score;
        int scoreReq;
        int scoreCeil;
        bool noForceWin;
        bool noEndOnWin;
        bool won;
        int level;
        bool atEnd;
        bool met;
    };
    const std::vector<Case> cases = {
        {"won", 0, 0, 0, false, false, true, 1, true, true},
        {"not won", 0, 0, 0, false, false, false, 1, true, false},
        {"score requirement reached exactly", 1000, 1000, 0, false, false, true, 1, true, false},
        {"score requirement passed", 1001, 1000, 0, false, false, true, 1, true, true},
        {"score requirement before the last level", 10, 1000, 0, false, false, true, 0, true, true},
        {"under the ceiling", 99999, 0, 100000, false, false, true, 1, true, true},
        {"at the ceiling", 100000, 0, 100000, false, false, true, 1, true, false},
        {"no forced win, during the level", 0, 0, 0, true, false, false, 1, false, true},
        {"no forced win, at the end", 0, 0, 0, true, false, false, 1, true, false},
        {"no forced win nor end on win, at the end", 0, 0, 0, true, true, false, 1, true, true},
    };
    PlayChallenge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules->mPlayers.mScores[0] = c.score;
        challenge->mScoreReq = c.scoreReq;
        challenge->mScoreCeil = c.scoreCeil;
        challenge->mNoForceWin = c.noForceWin;
        challenge->mNoEndOnWin = c.noEndOnWin;
        rules->won = c.won;
        board->mMatch.level.mChallengeLevel = c.level;
        EXPECT_EQ(board->mMatch.ChallengeMet(c.atEnd), c.met);
    }
    board->mMatch.level.mTrophy = nullptr;
    EXPECT_FALSE(board->mMatch.ChallengeMet(true));
}

TEST_F(BoardLevelEndTest, StyleRequirements)
{
    PlayChallenge();
    challenge->mStyleShots[3] = 2;
    rules->mSetup.mStyleShotsLeft[3] = 1;
    EXPECT_FALSE(board->mMatch.StyleRequirementsMet());
    rules->mSetup.mStyleShotsLeft[3] = 0;
    EXPECT_TRUE(board->mMatch.StyleRequirementsMet());
    challenge->mUniqueStyleShotsReq = 4;
    challenge->mStyleScoreReq = 5000;
    rules->styleKinds = 3;
    rules->stylePoints = 5000;
    EXPECT_FALSE(board->mMatch.StyleRequirementsMet());
    rules->styleKinds = 4;
    EXPECT_TRUE(board->mMatch.StyleRequirementsMet());
    rules->stylePoints = 4999;
    EXPECT_FALSE(board->mMatch.StyleRequirementsMet());
}

TEST_F(BoardLevelEndTest, ChallengeBestValues)
{
    struct Case {
        const char* name;
        int scoreReq;
        int scoreCeil;
        int styleScoreReq;
        int score;
        bool storedBefore;
        int stored;
        int expected; // -1: no best stored
    };
    const std::vector<Case> cases = {
        {"plain score, new", 0, 0, 0, 700, false, 0, 700},
        {"plain score, higher replaces", 0, 0, 0, 900, true, 800, 900},
        {"plain score, lower stays", 0, 0, 0, 700, true, 800, 800},
        {"ceiling, lower replaces", 0, 100000, 0, 4000, true, 5000, 4000},
        {"ceiling, higher stays", 0, 100000, 0, 6000, true, 5000, 5000},
        {"ceiling, 0 never replaces", 0, 100000, 0, 0, true, 5000, 5000},
        {"ceiling, 0 never stores", 0, 100000, 0, 0, false, 0, -1},
        {"two record kinds record nothing", 1000, 0, 200, 1500, false, 0, -1},
        {"style score", 0, 0, 200, 1500, false, 0, 350},
    };
    PlayChallenge();
    challenge->mLevels = {"spiral"};
    rules->stylePoints = 350;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.challengeBests.clear();
        if (c.storedBefore)
            host.challengeBests[12] = c.stored;
        challenge->mScoreReq = c.scoreReq;
        challenge->mScoreCeil = c.scoreCeil;
        challenge->mStyleScoreReq = c.styleScoreReq;
        rules->mPlayers.mScores[0] = c.score;
        board->mMatch.RecordLevelScores();
        int best = -1;
        host.GetChallengeBest(12, best);
        EXPECT_EQ(best, c.expected);
        EXPECT_TRUE(host.records.empty());
    }

    // A level not done records nothing, unless forced wins are off.
    host.challengeBests.clear();
    challenge->mScoreReq = challenge->mScoreCeil = challenge->mStyleScoreReq = 0;
    rules->done = false;
    rules->mPlayers.mScores[0] = 500;
    board->mMatch.RecordLevelScores();
    EXPECT_TRUE(host.challengeBests.empty());
    challenge->mNoForceWin = true;
    board->mMatch.RecordLevelScores();
    EXPECT_EQ(host.challengeBests[12], 500);
}

TEST_F(BoardLevelEndTest, HighScoresOnlyForQualifyingLevels)
{
    host.referenceScores["spiral"] = 30000;
    board->mMatch.level.mGameMode = GameModeQuickPlay;
    rules->mPlayers.mScores[0] = 45000;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool enters;
    };
    const std::vector<Case> cases = {
        {"standard level", [] {}, true},
        {"20 orange pegs", [this] { rules->mSetup.mNumOrange = 20; }, false},
        {"no orange pegs", [this] { rules->mSetup.mNumOrange = 0; }, true},
        {"developer tools", [this] { host.debugUsed = true; }, false},
        {"clear mode", [this] { rules->mSetup.mClearMode = true; }, false},
        {"lasting power", [this] { rules->permanentPower = 3; }, false},
        {"demonstration", [this] { board->mMatch.level.mGameMode = GameModeDemonstration; }, false},
        {"computer player", [this] { rules->mPlayers.mComputer[0] = true; }, false},
        {"no level name", [this] { board->mMatch.level.mLevelPath.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.records.clear();
        rules->mSetup.mNumOrange = 25;
        host.debugUsed = false;
        rules->mSetup.mClearMode = false;
        rules->permanentPower = 0;
        board->mMatch.level.mGameMode = GameModeQuickPlay;
        rules->mPlayers.mComputer[0] = false;
        board->mMatch.level.mLevelPath = "levels/spiral.dat";
        c.change();
        board->mMatch.RecordLevelScores();
        const std::vector<std::string> expected =
            c.enters ? std::vector<std::string>{"SubmitHighScore spiral Tester 45000 1 30000"} : std::vector<std::string>{};
        EXPECT_EQ(host.records, expected);
    }
}

TEST_F(BoardLevelEndTest, DuelRecord)
{
    rules->mPlayers.mDuel = true;
    rules->stats[0].mShots = 4;
    rules->stats[1].mShots = 6;
    host.duel.lastWinner = 0;
    host.duel.streak = 3;
    host.duel.totals = {999999990, 20};

    rules->mPlayers.mScores = {500, 500};
    board->mMatch.RecordDuelResult();
    EXPECT_EQ(host.duel.wins, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(host.duel.lastWinner, -1);
    EXPECT_EQ(host.duel.streak, 1);
    EXPECT_EQ(host.duel.totals, (std::array<int, 2>{999999990 + 500, 520}));
    EXPECT_EQ(host.duel.stats[1].mShots, 6);

    rules->mPlayers.mScores = {100, 700};
    board->mMatch.RecordDuelResult();
    EXPECT_EQ(host.duel.wins, (std::array<int, 2>{0, 1}));
    EXPECT_EQ(host.duel.lastWinner, 1);
    EXPECT_EQ(host.duel.streak, 1);
    // A total past a billion sends both back to 0 first.
    EXPECT_EQ(host.duel.totals, (std::array<int, 2>{100, 700}));
    board->mMatch.RecordDuelResult();
    EXPECT_EQ(host.duel.streak, 2);
    EXPECT_EQ(host.duel.stats[0].mShots, 12);
}

// A lost adventure level counts one retry as it ends; its results set up
// again for a read level-over state (the live game back after an instant
// replay) count none.
TEST_F(BoardLevelEndTest, ALostAdventureLevelCountsOneRetry)
{
    host.profile = true;
    board->mMatch.level.mGameMode = GameModeAdventure;
    host.gameMode = GameModeAdventure;
    rules->won = false;
    board->OnLevelEnd();
    EXPECT_EQ(host.retries, 1);
    board->ShowLevelResult(EndLevelResult::Failed);
    board->ShowLevelResult(EndLevelResult::Failed);
    EXPECT_EQ(host.retries, 1);

    rules->won = true;
    board->mMatch.level.mStatsCommitted = false;
    board->OnLevelEnd();
    EXPECT_EQ(host.retries, 1) << "a won level is no retry";
}

TEST_F(BoardLevelEndTest, RecordCallsComeInOrder)
{
    host.profile = true;
    host.referenceScores["spiral"] = 30000;
    host.adventureScore = 100000;
    host.adventureFinished = true;
    host.efficiencyBonus = 2500;
    board->mMatch.level.mGameMode = GameModeAdventure;
    host.gameMode = GameModeAdventure;
    // Where the application's adventure stands once it moved on.
    host.currentStage = 2;
    host.currentLevelIndex = 4;
    host.currentLevel = "after";
    rules->won = true;
    rules->clearBonus = 10000;
    rules->mPlayers.mScores[0] = 45000;
    rules->stats[0].mShots = 9;
    board->OnLevelEnd();
    const std::vector<std::string> adventure = {
        "SubmitHighScore spiral Tester 45000 1 30000",
        "Beaten spiral 1",
        "Beaten spiral 0",
        "Target spiral 1",
        "Target spiral 0",
        "AddLevelStats 1 9",
        "AddAdventureScore 55000",
        "AdvanceAdventure",
        "AddAdventureScore 2500",
        "SubmitHighScore _adventure Tester 157500 1 -1",
        "FinalAdventureScore 157500",
        "SaveProfileIfDirty",
    };
    EXPECT_EQ(host.records, adventure);
    // The next level start reads the adventure's new level from the match's setup.
    EXPECT_EQ(board->mMatch.GetSetup().level.stage, 2);
    EXPECT_EQ(board->mMatch.GetSetup().level.index, 4);
    EXPECT_EQ(board->mMatch.GetSetup().level.name, "after");
    EXPECT_EQ(board->mEndLevelDialog->mResultKind, EndLevelResult::AdventureWon);
    // The stage summary shows no advice line, so the profile's advice tally has nothing to count.
    EXPECT_FALSE(board->GetFlow().mLevelCompletePending);

    // A challenge completed at its last level.
    host.records.clear();
    board->mMatch.level.mStatsCommitted = false;
    host.gameMode = GameModeChallenge;
    PlayChallenge();
    challenge->mLevels = {"spiral"};
    challenge->mFromLevelPack = true;
    board->OnLevelEnd();
    const std::vector<std::string> completed = {
        "ChallengeWon 12",
        "CompletedChallenge 12 1",
        "AddLevelStats 4 9",
        "SaveProfileIfDirty",
    };
    EXPECT_EQ(host.records, completed);
    EXPECT_EQ(board->mEndLevelDialog->mResultKind, EndLevelResult::ChallengeWon);
    EXPECT_TRUE(challenge->mJustCompleted);
    EXPECT_EQ(host.challengeBests[12], 45000);
}

} // namespace
} // namespace Kova::Test
