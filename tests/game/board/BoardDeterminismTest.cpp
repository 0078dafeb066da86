// The board runs the physics harness's three scripted shots through the
// 100-peg fixture level, one sub-step per update, with scripted rules that
// fire where the harness fires: its contact history and its state reach the
// harness's, and the state hash is the same golden value in every build.

#include "tests/support/BoardFakes.h"
#include "tests/support/Goldens.h"

#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

namespace Kova::Test {
namespace {

constexpr int Steps = 5000;
const std::vector<ScriptedShot> Shots = {{0, -1.75f}, {45, -1.55f}, {4850, -2.2f}};


TEST(BoardDeterminism, ScriptedShotsReachTheHarnessState)
{
    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    const std::vector<std::uint8_t> level = MakePegFixtureLevel();
    environment.WriteBytes("levels/_pegs.dat", level);

    ScriptedRules* rules = nullptr;
    Board board(host, MakeScriptedRules(&rules));
    ASSERT_TRUE(board.LoadLevel("levels/_pegs.dat"));
    ASSERT_EQ(board.mMatch.GetWorld().GetObjects().size(), 104u);
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->shots = Shots;
    rules->recordContacts = true;
    board.mMatch.FinishTitleCurves();
    for (int i = 0; i < Steps; ++i)
        board.Update();
    ASSERT_EQ(rules->updates, Steps);
    ASSERT_EQ(rules->contactLog.size(), static_cast<std::size_t>(Steps));
    EXPECT_EQ(board.mMatch.GetLevel().mStepCounter, Steps);
    // The harness's contact history (PhysicsWorldDeterminismTest).
    CheckDeterminismGolden("physics.harness.contacts", HashContacts(rules->contactLog));
    const std::string boardHash = HashPhysicsState(board.mMatch.GetWorld().GetObjects(), *board.mMatch.GetWorld().GetGun());

    // The harness, handing out ball ids as the board does, in the same process.
    ScriptedWorld world(ScriptedWorld::BroadPhase::SweepAndPrune, ScriptedWorld::BallIds::Board);
    world.LoadLevel(level);
    world.SetScript(Shots);
    world.Run(Steps);
    EXPECT_EQ(boardHash, world.HashHex());
    // The harness's state with the ball ids the board hands out.
    CheckDeterminismGolden("board.scripted_shots.state", boardHash);

    // The ball ids are the only difference from the harness's own run: with
    // the last ball's id put back to its serial the harness state returns.
    ASSERT_EQ(board.mMatch.GetWorld().GetBalls().size(), 1u);
    board.mMatch.GetWorld().GetBalls().front()->mBallId = board.mMatch.GetWorld().GetBalls().front()->mSerial;
    CheckDeterminismGolden("physics.harness.state", HashPhysicsState(board.mMatch.GetWorld().GetObjects(), *board.mMatch.GetWorld().GetGun()));
}

} // namespace
} // namespace Kova::Test
