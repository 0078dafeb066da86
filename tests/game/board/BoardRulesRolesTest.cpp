// The rules on a real board: the board makes them, and their roles are
// answered by the match, the board's scene and interface and the board
// itself, from its host and its developer switches; the objects' drawing
// reads the current board.

#include "game/board/Board.h"

#include "game/board/DebugMgr.h"
#include "game/board/InterfaceMgr.h"
#include "game/rules/CharacterMgr.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/board/CurrentBoard.h"
#include "game/presentation/EffectMgr.h"
#include "game/rules/LogicMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "tests/support/CatalogueFakes.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace Kova {
namespace {

class BoardRulesRolesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board = std::make_unique<Board>(host);
        roles.emplace(board->GetRulesRoles());
    }
    void TearDown() override
    {
        roles.reset();
        board.reset();
    }

    MatchInterface& Interface() { return board->mMatch.GetInterface(); }

    Kova::Test::BoardTestEnvironment environment;
    Kova::Test::BoardTestApp app;
    Kova::Test::FakeBoardHost host;
    std::unique_ptr<Board> board;
    std::optional<RulesHost> roles;
};

TEST_F(BoardRulesRolesTest, TheBoardRunsTheGameRulesWithOneTwoPlayerFlag)
{
    auto* logic = dynamic_cast<LogicMgr*>(&board->GetRules());
    ASSERT_NE(logic, nullptr);
    logic->mPlayers.mDuel = true;
    EXPECT_TRUE(logic->IsDuel());
    logic->mPlayers.mDuel = false;
    EXPECT_FALSE(logic->IsDuel());
}

TEST_F(BoardRulesRolesTest, ProfileMusicAndDialogsComeFromTheHost)
{
    // A plain host answers "nothing there".
    EXPECT_EQ(roles->records.GetProfileProgress(), 0);
    EXPECT_EQ(roles->records.GetProfileRetries(), 0);
    EXPECT_EQ(roles->records.GetMaxAdventureLevelIndex(), 0);
    EXPECT_FALSE(roles->records.IsPlayingFurthestLevel());
    EXPECT_FALSE(roles->records.AreTipsOn());
    EXPECT_FALSE(roles->records.IsAdventureFinished());
    EXPECT_FALSE(roles->records.LevelHasStageDialog());

    host.adventureProgress = 7;
    host.levelRetries = 3;
    host.maxAdventureLevelIndex = 12;
    host.playingFurthestLevel = true;
    host.tipsOn = true;
    host.adventureFinished = true;
    host.stageDialog = true;
    EXPECT_EQ(roles->records.GetProfileProgress(), 7);
    EXPECT_EQ(roles->records.GetProfileRetries(), 3);
    EXPECT_EQ(roles->records.GetMaxAdventureLevelIndex(), 12);
    EXPECT_TRUE(roles->records.IsPlayingFurthestLevel());
    EXPECT_TRUE(roles->records.AreTipsOn());
    EXPECT_TRUE(roles->records.IsAdventureFinished());
    EXPECT_TRUE(roles->records.LevelHasStageDialog());

    roles->records.CountDuelFever(1);
    roles->sounds.SetSongSection(3);
    EXPECT_EQ(host.duelFevers, std::vector<int>{1});
    EXPECT_EQ(host.songSections, std::vector<int>{3});

    // The "Click to Flip" hint: only with a profile, and only its first two times.
    EXPECT_FALSE(roles->records.WantsFlipperHint());
    host.profile = true;
    EXPECT_TRUE(roles->records.WantsFlipperHint());
    roles->records.CountFlipperHint();
    EXPECT_TRUE(roles->records.WantsFlipperHint());
    roles->records.CountFlipperHint();
    EXPECT_EQ(host.profileRecord.GetFlipperHintCount(), 2);
    EXPECT_FALSE(roles->records.WantsFlipperHint());

    // A level without a tip shows no stage dialog; the character choice shows and holds the rules.
    EXPECT_FALSE(roles->match.ShowStartDialog(StartDialog::Stage, true));
    EXPECT_FALSE(board->mMatch.GetDialogs().boardDialogUp);
    EXPECT_TRUE(roles->match.ShowStartDialog(StartDialog::Character, false));
    EXPECT_TRUE(board->mMatch.GetDialogs().boardDialogUp);
    app.CloseDialogById(1);
}

TEST_F(BoardRulesRolesTest, AChallengeWhoseGoalIsNotAWinIsDoneOnceItsRequirementsAreMet)
{
    auto& logic = static_cast<LogicMgr&>(board->GetRules());
    RefPtr<PhysObj> orange(new PhysObj());
    RulesTestSeam::LevelOf(logic).mOrangePegs.insert(orange);
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mNoForceWin = true;
    challenge->mStyleScoreReq = 100;
    board->mMatch.level.mTrophy = challenge;
    board->mMatch.level.mGameMode = GameModeChallenge;
    EXPECT_FALSE(roles->match.IsChallengeGoalMet());
    EXPECT_FALSE(logic.IsLevelDone(false));
    RulesTestSeam::LevelOf(logic).mLevelStylePoints = 100;
    EXPECT_TRUE(roles->match.IsChallengeGoalMet());
    EXPECT_TRUE(logic.IsLevelDone(false)) << "done at the turn's end";
    EXPECT_FALSE(logic.IsLevelDone(true)) << "not at once";
    board->mMatch.level.mGameMode = GameModeQuickPlay;
    EXPECT_FALSE(logic.IsLevelDone(false)) << "outside challenge play the oranges count";
}

TEST_F(BoardRulesRolesTest, CuttingSlowMotionShortensOnlyARunningRampDelay)
{
    roles->match.StartSlowMotion(100, 100, 0, 0);
    roles->match.CutSlowMotionDelay();
    EXPECT_EQ(board->mMatch.GetSlowMotion().mSlowRampDelay, 1);
    board->mMatch.slowMotion.mSlowRampDelay = 0;
    roles->match.CutSlowMotionDelay();
    EXPECT_EQ(board->mMatch.GetSlowMotion().mSlowRampDelay, 0);
    EXPECT_TRUE(roles->match.GetMatch().slowMotion.mSlowMotion);
}

TEST_F(BoardRulesRolesTest, BallCounterRollupAndMeters)
{
    roles->hud.SetBallCount(10);
    EXPECT_TRUE(roles->hud.IsBallCounterIdle());
    roles->hud.AddBallsToCounter(2, false);
    EXPECT_EQ(Interface().GetBallCount(), 12);
    EXPECT_FALSE(roles->hud.IsBallCounterIdle()) << "the new balls fall";
    roles->hud.SetBallCount(0);
    roles->hud.DropNextBall();
    EXPECT_FALSE(roles->hud.IsBallDropping()) << "without balls the launcher loads at once";

    BoardRules& rules = board->GetRules();
    rules.mPlayers.mScores = {50, 0};
    roles->hud.HoldScoreRollup(3);
    roles->hud.HoldScoreRollup(1); // the longer wait holds
    for (int i = 0; i < 3; ++i) {
        Interface().Update();
        EXPECT_FALSE(Interface().IsScoreRollupDone()) << i;
    }
    for (int i = 0; i < 5; ++i)
        Interface().Update();
    EXPECT_TRUE(Interface().IsScoreRollupDone());
    EXPECT_EQ(Interface().GetShownScore(0), 50);
    rules.mPlayers.mScores[1] = 40;
    roles->hud.FinishScoreRollup();
    EXPECT_EQ(Interface().GetShownScore(1), 40);

    roles->hud.FlashMultiplier();
    Interface().Update();
    EXPECT_EQ(Interface().GetMultiplierFlashTimer(), 2);
    roles->hud.StartShotMeter(1234);
    roles->hud.StartFeverMeterChase();
    EXPECT_EQ(Interface().GetShotMeterTimer(), 1);
    EXPECT_EQ(Interface().GetChasePatternTimer(), 1);
    Interface().Reset();
    EXPECT_EQ(Interface().GetChasePatternTimer(), 0);
}

TEST_F(BoardRulesRolesTest, SpawnersReachTheCurrentBoardsEffects)
{
    SetCurrentBoard(board.get());
    EffectMgr& effects = board->mMatch.GetEffects();
    roles->effects.AddStreakBurst(100, 100);
    EXPECT_EQ(effects.CountEffects(), 230);
    EXPECT_EQ(board->GetView().mShakeTicks, 20);
    effects.Clear();
    roles->effects.AddStyleShotRing(100, 100);
    roles->effects.AddSpookyGhost(100, 100);
    roles->effects.AddCheer(-1, true);
    EXPECT_EQ(effects.CountEffects(), 35 + 1 + 2);
    EXPECT_FALSE(roles->effects.IsBucketGlowRunning());
}

TEST_F(BoardRulesRolesTest, ObjectDrawingReadsTheCurrentBoard)
{
    BoardRules& rules = board->GetRules();
    BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = 17;
    RulesTestSeam::FlowOf(rules).mFever = true;
    rules.mPlayers.mDuel = true;
    EXPECT_EQ(GetBoardTick(), 0) << "no current board";
    EXPECT_FALSE(BoardInFeverFinale());
    EXPECT_FALSE(BoardIsDuel());

    SetCurrentBoard(board.get());
    EXPECT_EQ(GetBoardTick(), 17);
    EXPECT_TRUE(BoardInFeverFinale());
    EXPECT_TRUE(BoardIsDuel());
    RulesTestSeam::FlowOf(rules).mFever = false;
    rules.mPlayers.mDuel = false;
    EXPECT_FALSE(BoardInFeverFinale());
    EXPECT_FALSE(BoardIsDuel());
    SetCurrentBoard(nullptr);
}

TEST(LogicMgrDeveloperSwitch, KeepsTheBumperHolesOff)
{
    {
        Kova::Test::BoardTestEnvironment environment;
        Kova::Test::BoardTestApp app;
        Kova::Test::FakeBoardHost host;
        Board board(host);
        const RulesHost roles = board.GetRulesRoles();
        EXPECT_FALSE(roles.widget.KeepsBumperHolesOff());
        board.mDebugMgr->mKeepBumperHolesOff = true;
        EXPECT_TRUE(roles.widget.KeepsBumperHolesOff());
    }
    for (const bool keepOff : {false, true}) {
        RulesOnFake rules;
        RefPtr<Ball> bucket(new Ball(true));
        bucket->mId = "freeball";
        bucket->SetCollidableAndVisible(false);
        rules.board->world.AddObject(bucket.Get());
        rules.board->keepBumperHolesOff = keepOff;
        for (int i = 0; i < 10; ++i)
            rules.board->AddPeg(40.0f + static_cast<float>(i) * 40.0f, 100.0f);
        rules.StartLevel();
        rules.logic->ReadyShot();
        EXPECT_EQ(bucket->mCollidable, !keepOff) << keepOff;
    }
}

TEST(BoardRulesRolesCharacter, ASelectionSnapsThePoseOnlyWhenAsked)
{
    // The application outlives the characters: the selection re-skins the panels, whose images it keeps.
    Kova::Test::BoardTestEnvironment environment;
    Kova::Test::BoardTestApp app;
    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost catalogue;
    catalogue.pictures["characters/strip"] =
        Kova::Test::DrawPicture(40, 30, [](int x, int y) { return x >= 10 && x < 30 && y >= 12 && y < 18 ? 0x32404040u : 0xFF808080u; });
    catalogue.pictures["characters/stripmask"] = Kova::Test::DrawPicture(40, 30, [](int, int) { return 0xFFFFFFFFu; });
    catalogue.pictures["characters/pupil"] = Kova::Test::DrawPicture(4, 4, [](int, int) { return 0xFF000000u; });
    folder.Write("characters/characters.cfg",
                 "Character \"Still\" {\n  image: strip, 1\n  eyes: 15, 15, 25, 15\n  eyeimage: pupil\n}\n");
    CharacterMgr characters{&catalogue};
    ASSERT_TRUE(characters.ReadFile("characters/characters.cfg"));

    Kova::Test::FakeBoardHost host;
    host.characterMgr = &characters;
    Board board(host);
    const RulesHost roles = board.GetRulesRoles();
    characters.mEyePointX = 700;
    characters.mEyePointY = 500;
    const std::array<float, 2> away{-50, -50};

    characters.mPupil1 = away;
    roles.hud.SelectCharacter(0, false);
    EXPECT_EQ(characters.mPupil1, away) << "the same character keeps its pose";
    roles.hud.SelectCharacter(0, true);
    EXPECT_NE(characters.mPupil1, away);
    EXPECT_EQ(characters.mPupil1, characters.mPupilTarget1);
}

// The rules wait while the coin spins, not while its stopped face fades.
TEST_F(BoardRulesRolesTest, TheCoinSpinsUntilItStopsOnItsFace)
{
    EXPECT_FALSE(roles->effects.IsCoinSpinning());
    roles->effects.AddCoinFlip(325, 280, true);
    EXPECT_TRUE(roles->effects.IsCoinSpinning());
    Effect* coin = board->mMatch.GetEffects().FindEffect(EffectType::Coin);
    ASSERT_NE(coin, nullptr);
    int ticks = 0;
    while (roles->effects.IsCoinSpinning() && ticks < 250) {
        board->mMatch.GetEffects().Update(false);
        ++ticks;
    }
    EXPECT_GE(ticks, 100);
    EXPECT_LT(ticks, 250);
    EXPECT_EQ(board->mMatch.GetEffects().FindEffect(EffectType::Coin), coin) << "still showing its face";
}

} // namespace
} // namespace Kova
