// The board runs the physics harness's three scripted shots through the
// 100-peg fixture level, one sub-step per update, with scripted rules that
// fire where the harness fires: its contact history and its state reach the
// harness's, and the state hash is the same constant in every build.

#include "tests/support/BoardFakes.h"

#include "game/physics/Ball.h"
#include "game/physics/Gun.h"

#include <gtest/gtest.h>

namespace Kova::Test {
namespace {

constexpr int Steps = 5000;
const std::vector<ScriptedShot> Shots = {{0, -1.75f}, {45, -1.55f}, {4850, -2.2f}};

// The harness's contact history (PhysicsWorldDeterminismTest).
const char* const ExpectedContactHash = "1585ac6982b7b34278794787c4be9464";
// The board's state: the harness's with the ball ids the board hands out.
const char* const ExpectedBoardStateHash = "3975a4ad63c60ba782167ce8579d3f90";

TEST(BoardDeterminism, ScriptedShotsReachTheHarnessState)
{
    gBallGravity = DefaultBallGravity;
    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    const std::vector<std::uint8_t> level = MakePegFixtureLevel();
    environment.WriteBytes("levels/_pegs.dat", level);

    ScriptedRules* rules = nullptr;
    Board board(host, MakeScriptedRules(&rules));
    ASSERT_TRUE(board.LoadLevel("levels/_pegs.dat"));
    ASSERT_EQ(board.mPhysObjs.size(), 104u);
    rules->mState = RulesBallInPlay;
    rules->shots = Shots;
    rules->recordContacts = true;
    board.AdvanceFadeCurves();
    for (int i = 0; i < Steps; ++i)
        board.Update();
    ASSERT_EQ(rules->updates, Steps);
    ASSERT_EQ(rules->contactLog.size(), static_cast<std::size_t>(Steps));
    EXPECT_EQ(board.mStepCounter, Steps);
    EXPECT_EQ(HashContacts(rules->contactLog), ExpectedContactHash);
    const std::string boardHash = HashPhysicsState(board.mPhysObjs, *board.mGun);

    // The harness, handing out ball ids as the board does, in the same process.
    PhysicsWorld world(PhysicsWorld::BroadPhase::SweepAndPrune, PhysicsWorld::BallIds::Board);
    world.LoadLevel(level);
    world.SetScript(Shots);
    world.Run(Steps);
    EXPECT_EQ(boardHash, world.HashHex());
    EXPECT_EQ(boardHash, ExpectedBoardStateHash);

    // The ball ids are the only difference from the harness's own run: with
    // the last ball's id put back to its serial the harness constant returns.
    ASSERT_EQ(board.mBalls.size(), 1u);
    board.mBalls.front()->mBallId = board.mBalls.front()->mSerial;
    EXPECT_EQ(HashPhysicsState(board.mPhysObjs, *board.mGun), "7e0f872eeb3169997b697e37f6ffefe4");
}

} // namespace
} // namespace Kova::Test
