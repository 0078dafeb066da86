// The game flow on the board: reset, level choice by mode, players and their
// characters, the challenge set-up after a load, level music and the
// end-of-level dialog's place.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/core/MersenneTwister.h"
#include "game/board/EndLevelDialog.h"
#include "game/content/GameHelpers.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "tests/support/BoardTestSeam.h"

#include <set>

namespace Kova::Test {
namespace {

using BoardFlowTest = BoardFixture;

PhysObjList OnePeg()
{
    RefPtr<Ball> peg(new Ball(true));
    peg->Teleport(100, 100);
    return {RefPtr<PhysObj>(peg.Get())};
}

TEST_F(BoardFlowTest, ResetRunsItsStepsInOrder)
{
    environment.WriteLevel("levels/_one.dat", OnePeg());
    ASSERT_TRUE(board->LoadLevel("levels/_one.dat"));
    PhysObj* peg = board->mMatch.GetWorld().GetObjects().front().Get();
    board->mMatch.GetEffects().AddEffect(EffectType::Flame, 10, 10, 1, false);
    board->mMatch.GetTexts().AddText();
    board->mMatch.LoadBallIntoGun(false);
    board->mMatch.level.mCharacterForced = true;

    std::vector<std::string> order;
    host.onStopMusic = [&] { order.push_back("music"); };
    rules->onReset = [&] {
        order.push_back("rules");
        // The managers and the launcher are cleared before the rules; the objects after them.
        EXPECT_FALSE(board->mMatch.GetWorld().GetCollisionMgr().IsRegistered(*peg));
        EXPECT_EQ(board->mMatch.GetEffects().CountEffects(), 0);
        EXPECT_TRUE(board->mMatch.GetTexts().GetTexts().empty());
        EXPECT_FALSE(board->mMatch.GetWorld().GetGun()->HasLoadedBall());
        EXPECT_EQ(board->mMatch.GetWorld().GetObjects().size(), 1u);
        EXPECT_FALSE(board->mMatch.GetLevel().mLevelPath.empty());
    };
    board->Reset(false);
    EXPECT_EQ(order, (std::vector<std::string>{"music", "rules"}));
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty());
    EXPECT_TRUE(board->mMatch.GetLevel().mLevelPath.empty());
    EXPECT_TRUE(board->mMatch.GetLevel().mCharacterForced);
    // The object serials start again.
    RefPtr<PhysObj> next(new PhysObj(&board->mMatch.GetWorldToChange()->GetSerials()));
    EXPECT_EQ(next->mSerial, 1);

    rules->onReset = nullptr;
    board->Reset(true);
    EXPECT_FALSE(board->mMatch.GetLevel().mCharacterForced);
}

TEST_F(BoardFlowTest, ChallengeLevelEntries)
{
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    const struct {
        const char* entry;
        int level;
        const char* randomLevel;
        const char* picked;
        const char* path;
        int randomPicks;
        bool exclude;
        bool clearsStamps;
    } cases[] = {
        {"Random", 0, "alpha", "", "levels/alpha.dat", 1, false, true},
        {"rand", 2, "alpha", "", "levels/alpha.dat", 1, false, false},
        {"rand2", 1, "beta", "", "levels/beta.dat", 1, true, false},
        {"RAND2", 0, "gamma", "", "levels/gamma.dat", 1, true, true},
        {"Rand2x", 1, "delta", "", "levels/delta.dat", 1, false, false},
        {"pick", 3, "", "chosen", "levels/chosen.dat", 0, false, false},
        {"PICK", 3, "", "", "", 0, false, false},
        {"plain", 4, "", "", "levels/plain.dat", 0, false, false},
        // Only plain level names become paths.
        {"pick", 3, "", "../secret", "", 0, false, false},
        {"rand", 1, "..\\up", "", "", 1, false, false},
        {"sub/level", 4, "", "", "", 0, false, false},
        {"c:level", 4, "", "", "", 0, false, false},
    };
    for (const auto& c : cases) {
        challenge->mLevels.assign(6, "other");
        challenge->mLevels[static_cast<std::size_t>(c.level)] = c.entry;
        host.gameMode = GameModeChallenge;
        host.randomLevels = {c.randomLevel};
        host.randomExcludes.clear();
        host.calls.clear();
        MatchSetup setup;
        setup.mode = GameModeChallenge;
        setup.challenge = challenge;
        setup.pickedLevel = c.picked;
        board->SetMatchSetup(setup);
        board->mMatch.level.mGameMode = GameModeChallenge;
        board->mMatch.level.mLevelPath.clear();
        board->mMatch.level.mChallengeLevel = c.level;
        board->ChooseLevel();
        EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, c.path) << c.entry;
        EXPECT_EQ(static_cast<int>(host.randomExcludes.size()), c.randomPicks) << c.entry;
        if (c.randomPicks > 0) {
            EXPECT_EQ(host.randomExcludes.front(), c.exclude) << c.entry;
        }
        EXPECT_EQ(host.calls == std::vector<std::string>{"ClearPickStamps"}, c.clearsStamps) << c.entry;
        EXPECT_EQ(board->mMatch.GetLevel().mTrophy.Get(), challenge.Get()) << c.entry;
        EXPECT_EQ(board->mMatch.GetLevel().mGameMode, GameModeChallenge) << c.entry;
    }

    // Past the last level the challenge ends: no level, mode 0.
    board->mMatch.level.mChallengeLevel = 6;
    board->mMatch.level.mLevelPath.clear();
    board->ChooseLevel();
    EXPECT_EQ(board->mMatch.GetLevel().mGameMode, GameModeNone);
    EXPECT_EQ(board->mMatch.GetSetup().mode, GameModeNone);
    EXPECT_EQ(host.gameMode, GameModeNone);
    EXPECT_TRUE(board->mMatch.GetLevel().mLevelPath.empty());
}

TEST_F(BoardFlowTest, TheDemonstrationsPickMovesTheSetupOn)
{
    MatchSetup setup;
    setup.mode = GameModeDemonstration;
    setup.level = {0, 0, "before"};
    board->SetMatchSetup(setup);
    board->mMatch.level.mGameMode = GameModeDemonstration;
    host.demoPick = {3, 1, "picked"};
    board->ChooseLevel();
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, "levels/picked.dat");
    EXPECT_EQ(board->mMatch.GetSetup().level.stage, 3);
    EXPECT_EQ(board->mMatch.GetSetup().level.index, 1);
    EXPECT_EQ(board->mMatch.GetSetup().level.name, "picked");

    // Nothing to pick: no level, and the setup no longer names the old one.
    host.demoPick = {};
    board->mMatch.level.mLevelPath.clear();
    board->ChooseLevel();
    EXPECT_TRUE(board->mMatch.GetLevel().mLevelPath.empty());
    EXPECT_TRUE(board->mMatch.GetSetup().level.name.empty());
}

TEST_F(BoardFlowTest, RandomCharactersNeverRepeatWhenThereIsAChoice)
{
    host.profile = true;
    host.adventureStage = 5;
    board->mMatch.level.mGameMode = GameModeDemonstration;
    SeedRandomNumbers(11);
    std::set<int> allowed;
    for (int slot = 0; slot < 6; ++slot)
        allowed.insert(GetCharacterOrder(slot));
    std::array<int, 2> previous{-1, -1};
    for (int round = 0; round < 200; ++round) {
        board->ChoosePlayers(true);
        for (std::size_t p = 0; p < 2; ++p) {
            const int character = rules->mPlayers.mCharacters[p];
            ASSERT_TRUE(allowed.count(character)) << character;
            ASSERT_NE(character, previous[p]) << "round " << round;
            previous[p] = character;
        }
    }
    EXPECT_TRUE(rules->mPlayers.mComputer[0]);
    EXPECT_EQ(rules->mPlayers.mSkill[0], 10);
    EXPECT_TRUE(rules->lastCharactersChosen);

    // Stage 0 leaves one character: one draw per player.
    host.adventureStage = 0;
    SeedRandomNumbers(3);
    RandomNumber();
    RandomNumber();
    const int third = RandomNumber();
    SeedRandomNumbers(3);
    board->ChoosePlayers(true);
    EXPECT_EQ(RandomNumber(), third);
    EXPECT_EQ(rules->mPlayers.mCharacters[0], GetCharacterOrder(0));
    EXPECT_EQ(rules->mPlayers.mCharacters[1], GetCharacterOrder(0));
}

TEST_F(BoardFlowTest, PlayersByMode)
{
    host.profile = true;
    host.profileName = "Ada";
    host.profileCharacters = {11, 4};
    host.adventureStage = 20;
    board->mMatch.level.mGameMode = GameModeQuickPlay;
    board->ChoosePlayers(true);
    // Drawn at random outside a demonstration: the rules are told.
    EXPECT_FALSE(rules->lastCharactersChosen);
    EXPECT_EQ(rules->mPlayers.mCharacters[1], 4);
    EXPECT_EQ(rules->mPlayers.mPlayerNames[0], "Ada");
    EXPECT_EQ(rules->mPlayers.mPlayerNames[1], "Player2");

    // Not a new game: the character the rules hold stays.
    const int held = rules->mPlayers.mCharacters[0];
    board->ChoosePlayers(false);
    EXPECT_EQ(rules->mPlayers.mCharacters[0], held);
    EXPECT_TRUE(rules->lastCharactersChosen);

    // Adventure: the stage's character while the adventure runs.
    host.adventureStage = 3;
    board->mMatch.setup.level.stage = 2;
    board->mMatch.level.mGameMode = GameModeAdventure;
    board->ChoosePlayers(true);
    EXPECT_EQ(rules->mPlayers.mCharacters[0], GetCharacterOrder(2));

    // A challenge level with an opponent: two players, the second the computer.
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mLevels = {"one"};
    challenge->mOpponents = {TrophyOpponent{3, 2}};
    board->mMatch.level.mTrophy = challenge;
    board->mMatch.level.mGameMode = GameModeChallenge;
    board->ChoosePlayers(true);
    EXPECT_TRUE(rules->mPlayers.mDuel);
    EXPECT_TRUE(rules->mPlayers.mComputer[1]);
    EXPECT_EQ(rules->mPlayers.mSkill[1], 10);
    EXPECT_EQ(rules->mPlayers.mCharacters[1], 3);
    EXPECT_EQ(rules->mPlayers.mPlayerNames[1], "Computer");
    EXPECT_FALSE(board->mMatch.GetLevel().mCharacterForced);

    // A listed character without an opponent is forced on the player.
    challenge->mOpponents.clear();
    challenge->mCharacters = {7};
    board->ChoosePlayers(true);
    EXPECT_FALSE(rules->mPlayers.mDuel);
    EXPECT_TRUE(board->mMatch.GetLevel().mCharacterForced);
    EXPECT_EQ(rules->mPlayers.mCharacters[0], 7);
}

TEST_F(BoardFlowTest, ChallengeValuesAfterTheLoad)
{
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mStyleShots[3] = 2;
    board->mMatch.level.mTrophy = challenge;
    const struct {
        const char* name;
        int lives, orange, balls;
        bool twoPlayer;
        int levelsStarted;
        int ballsBefore;
        int expectedLives, expectedOrange, expectedBalls;
    } cases[] = {
        {"defaults", 0, 0, 0, false, 1, 0, 1, 25, 10},
        {"two players", 3, 40, 0, true, 1, 0, 3, 40, 6},
        {"balls of the challenge", 2, 30, 7, false, 1, 0, 2, 30, 7},
        {"later level keeps the balls", 2, 30, 7, false, 2, 4, 9, 11, 4},
        {"later level gives at least one ball", 2, 30, 7, false, 2, 0, 9, 11, 1},
    };
    for (const auto& c : cases) {
        challenge->mLives = c.lives;
        challenge->mNumOrange = c.orange;
        challenge->mBalls = c.balls;
        challenge->mScoreReset = false;
        rules->mPlayers.mDuel = c.twoPlayer;
        rules->mPlayers.mBallsLeft = {c.ballsBefore, c.ballsBefore};
        rules->mPlayers.mScores = {500, 600};
        rules->mSetup.mNumOrange = 11;
        board->mMatch.level.mLivesLeft = 9;
        board->mMatch.level.mLevelsStarted = c.levelsStarted;
        board->AfterLevelLoaded();
        EXPECT_EQ(board->mMatch.GetLevel().mLivesLeft, c.expectedLives) << c.name;
        EXPECT_EQ(rules->mSetup.mNumOrange, c.expectedOrange) << c.name;
        EXPECT_EQ(rules->mPlayers.mBallsLeft[0], c.expectedBalls) << c.name;
        EXPECT_EQ(rules->mPlayers.mBallsLeft[1], c.expectedBalls) << c.name;
        EXPECT_EQ(rules->mPlayers.mScores[0], c.levelsStarted == 1 ? 0 : 500) << c.name;
        EXPECT_EQ(rules->mSetup.mStyleShotsLeft[3], 2) << c.name;
        EXPECT_EQ(rules->calls.back(), "StartLevel challenge") << c.name;
    }
}

TEST_F(BoardFlowTest, LevelMusicPlaysTheShuffledOrderFromItsSecondEntry)
{
    ResetLevelSongOrderForTesting();
    // Without level songs nothing plays.
    board->StartLevelMusic();
    EXPECT_TRUE(host.songsPlayed.empty());

    host.songCount = 5;
    board->StartLevelMusic();
    board->StartLevelMusic();
    const std::vector<int>& order = GetLevelSongOrder();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(host.songsPlayed, (std::vector<int>{order[1] * 6 + 1, order[2] * 6 + 1}));

    board->mVisible = false;
    board->StartLevelMusic();
    EXPECT_EQ(host.songsPlayed.size(), 2u);
}

TEST_F(BoardFlowTest, StartLevelLoadsTheCurrentLevel)
{
    environment.WriteLevel("levels/_meadow.dat", OnePeg());
    MatchSetup setup;
    setup.mode = GameModeAdventure;
    setup.level.name = "_meadow";
    board->SetMatchSetup(setup);
    host.profile = true;
    host.songCount = 2;
    rules->mSetup.mReplay = true;
    board->StartLevel(false);
    EXPECT_EQ(board->mMatch.GetLevel().mLevelsStarted, 1);
    EXPECT_EQ(board->mMatch.GetLevel().mGameMode, GameModeAdventure);
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, "levels/_meadow.dat");
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects().size(), 1u);
    EXPECT_EQ(rules->calls.back(), "StartLevel");
    // A replay plays no level music.
    EXPECT_TRUE(host.songsPlayed.empty());

    // Mode 0 without a level path: an empty board.
    board->mMatch.setup.mode = GameModeNone;
    board->mMatch.level.mLevelPath.clear();
    board->StartLevel(false);
    EXPECT_TRUE(board->mMatch.GetWorld().GetObjects().empty());
    EXPECT_EQ(board->mMatch.GetLevel().mLevelsStarted, 2);
    EXPECT_EQ(rules->calls.back(), "StartLevel");
}

TEST_F(BoardFlowTest, EndLevelDialogStaysOnScreen)
{
    // Short and tall contents: centred, at least 55 from the top, the bottom above 591.
    EndLevelDialog& dialog = *board->mEndLevelDialog;
    const struct {
        bool summary, rows, table, boxes;
    } cases[] = {{false, false, false, false}, {true, true, false, false}, {true, true, true, true}};
    for (const auto& c : cases) {
        dialog.mStageSummary = c.summary;
        dialog.mScoreRows = c.rows;
        dialog.mHighScoreShown = c.table;
        dialog.mPlayerBoxes = c.boxes;
        dialog.mContentWidth = c.boxes ? 500 : 440;
        board->PositionEndLevelDialog();
        const int height = dialog.GetPreferredHeight(dialog.mContentWidth);
        EXPECT_EQ(dialog.mWidth, dialog.mContentWidth);
        EXPECT_EQ(dialog.mHeight, height);
        EXPECT_EQ(dialog.mX, (800 - dialog.mWidth) / 2);
        EXPECT_LE(dialog.mY + height, 590);
        if (height <= 535) {
            EXPECT_EQ(dialog.mY, std::max((600 - height) / 2, 55));
        }
    }
}

} // namespace
} // namespace Kova::Test
