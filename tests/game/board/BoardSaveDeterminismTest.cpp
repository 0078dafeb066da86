// A game saved mid-shot and resumed on a fresh board goes on exactly as the
// board that never stopped: the same state hash after 2,000 more sub-steps,
// the same golden value in every build.

#include "tests/support/BoardFakes.h"
#include "tests/support/Goldens.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

namespace Kova::Test {
namespace {

constexpr int StepsBeforeSave = 300;
constexpr int StepsAfterSave = 2000;
const std::vector<ScriptedShot> Shots = {{0, -1.75f}, {45, -1.55f}, {1200, -2.2f}};

// Scripted rules whose script position travels with the saved game.
class ResumableRules : public ScriptedRules {
public:
    using ScriptedRules::ScriptedRules;
    void Sync(DataSync& sync) override
    {
        sync.SyncInt32(updates);
        sync.SyncInt32(mFlow.mState);
        sync.SyncInt32(mFlow.mStateSteps);
        sync.SyncInt32(mPlayers.mScores[0]);
    }
};

Board::RulesFactory MakeRules(ResumableRules** made, const std::vector<ScriptedShot>& shots = Shots)
{
    return [made, shots](Board& board) {
        auto rules = std::make_unique<ResumableRules>(board);
        *made = rules.get();
        rules->shots = shots;
        return rules;
    };
}

// Quick play on the peg fixture with a profile that keeps saved games.
class BoardSaveDeterminism : public ::testing::Test {
protected:
    BoardSaveDeterminism()
    {
        host.profile = true;
        host.gameMode = GameModeQuickPlay;
        environment.WriteBytes("levels/_pegs.dat", MakePegFixtureLevel());
    }

    // A board on the level with the scripted shots under way.
    std::unique_ptr<Board> StartShots(ResumableRules** rules, const std::vector<ScriptedShot>& shots)
    {
        auto board = std::make_unique<Board>(host, MakeRules(rules, shots));
        EXPECT_TRUE(board->LoadLevel("levels/_pegs.dat"));
        board->mMatch.level.mGameMode = GameModeQuickPlay;
        RulesTestSeam::FlowOf(**rules).mState = RulesBallInPlay;
        board->mMatch.FinishTitleCurves();
        return board;
    }

    // A fresh board resumed from the quick-play saved game.
    std::unique_ptr<Board> Resume(ResumableRules** rules, const std::vector<ScriptedShot>& shots)
    {
        Buffer saved;
        EXPECT_TRUE(AppInstance->ReadBufferFromFile(SaveGamePathFor(GameModeQuickPlay, 1), saved));
        auto board = std::make_unique<Board>(host, MakeRules(rules, shots));
        EXPECT_TRUE(board->LoadGameFromBuffer(saved));
        return board;
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
};

TEST_F(BoardSaveDeterminism, ResumedGameReachesTheSameState)
{
    std::string continuedHash;
    {
        ResumableRules* rules = nullptr;
        const std::unique_ptr<Board> board = StartShots(&rules, Shots);
        rules->mPlayers.mScores[0] = 10;
        for (int i = 0; i < StepsBeforeSave; ++i)
            board->Update();
        ASSERT_FALSE(board->mMatch.GetWorld().GetBalls().empty());
        board->SaveGame();
        for (int i = 0; i < StepsAfterSave; ++i)
            board->Update();
        continuedHash = HashPhysicsState(board->mMatch.GetWorld().GetObjects(), *board->mMatch.GetWorld().GetGun());
    }

    ResumableRules* rules = nullptr;
    const std::unique_ptr<Board> resumed = Resume(&rules, Shots);
    EXPECT_EQ(rules->updates, StepsBeforeSave);
    EXPECT_EQ(resumed->mMatch.GetLevel().mStepCounter, StepsBeforeSave);
    for (int i = 0; i < StepsAfterSave; ++i)
        resumed->Update();
    const std::string resumedHash = HashPhysicsState(resumed->mMatch.GetWorld().GetObjects(), *resumed->mMatch.GetWorld().GetGun());
    EXPECT_EQ(resumedHash, continuedHash);
    CheckDeterminismGolden("board.resumed_save.state", resumedHash);
}

std::vector<int> BallIds(const Board& board)
{
    std::vector<int> ids;
    for (const RefPtr<Ball>& ball : board.mMatch.GetWorld().GetBalls())
        ids.push_back(ball->mBallId);
    return ids;
}

// Balls made after the resume (the third and fourth in play at once) take
// the ids the unbroken game gives them, whatever else was made in between.
TEST_F(BoardSaveDeterminism, BallsMadeAfterResumingTakeTheUnbrokenRunsIds)
{
    const std::vector<ScriptedShot> shots = {{0, -1.75f}, {5, -1.55f}, {10, -1.3f}, {40, -2.0f}, {45, -1.2f}};
    constexpr int SaveAt = 20;
    constexpr int Steps = 200;

    std::vector<std::vector<int>> continuedIds;
    std::string continuedHash;
    {
        ResumableRules* rules = nullptr;
        const std::unique_ptr<Board> board = StartShots(&rules, shots);
        for (int i = 0; i < SaveAt; ++i)
            board->Update();
        ASSERT_EQ(BallIds(*board), (std::vector<int>{0, 1, 2}));
        board->SaveGame();
        for (int i = 0; i < Steps; ++i) {
            board->Update();
            continuedIds.push_back(BallIds(*board));
        }
        continuedHash = HashPhysicsState(board->mMatch.GetWorld().GetObjects(), *board->mMatch.GetWorld().GetGun());
    }
    ASSERT_EQ(continuedIds[40 - SaveAt], (std::vector<int>{0, 1, 2, 3}));

    // Objects made in between move every process-wide count on.
    for (int i = 0; i < 37; ++i)
        RefPtr<Ball> spare(new Ball(false));
    ResumableRules* rules = nullptr;
    const std::unique_ptr<Board> resumed = Resume(&rules, shots);
    ASSERT_EQ(BallIds(*resumed), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < Steps; ++i) {
        resumed->Update();
        ASSERT_EQ(BallIds(*resumed), continuedIds[static_cast<std::size_t>(i)]) << "update " << i;
    }
    EXPECT_EQ(HashPhysicsState(resumed->mMatch.GetWorld().GetObjects(), *resumed->mMatch.GetWorld().GetGun()), continuedHash);
}

} // namespace
} // namespace Kova::Test
