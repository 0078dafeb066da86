// A game saved mid-shot and resumed on a fresh board goes on exactly as the
// board that never stopped: the same state hash after 2,000 more sub-steps,
// the same golden value in every build.

#include "tests/support/BoardFakes.h"
#include "tests/support/Goldens.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/physics/Gun.h"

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
        sync.SyncInt32(mState);
        sync.SyncInt32(mStateSteps);
        sync.SyncInt32(mScores[0]);
    }
};

Board::RulesFactory MakeRules(ResumableRules** made)
{
    return [made](Board& board) {
        auto rules = std::make_unique<ResumableRules>(board);
        *made = rules.get();
        rules->shots = Shots;
        return rules;
    };
}

TEST(BoardSaveDeterminism, ResumedGameReachesTheSameState)
{
    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    host.profile = true;
    host.gameMode = GameModeQuickPlay;
    environment.WriteBytes("levels/_pegs.dat", MakePegFixtureLevel());

    std::string continuedHash;
    {
        ResumableRules* rules = nullptr;
        Board board(host, MakeRules(&rules));
        ASSERT_TRUE(board.LoadLevel("levels/_pegs.dat"));
        board.mGameMode = GameModeQuickPlay;
        rules->mState = RulesBallInPlay;
        rules->mScores[0] = 10;
        board.AdvanceFadeCurves();
        for (int i = 0; i < StepsBeforeSave; ++i)
            board.Update();
        ASSERT_FALSE(board.mMatch.world.mBalls.empty());
        board.SaveGame();
        for (int i = 0; i < StepsAfterSave; ++i)
            board.Update();
        continuedHash = HashPhysicsState(board.mMatch.world.mPhysObjs, *board.mMatch.world.mGun);
    }

    Buffer saved;
    ASSERT_TRUE(AppInstance->ReadBufferFromFile(SaveGamePathFor(GameModeQuickPlay, 1), saved));
    ResumableRules* rules = nullptr;
    Board resumed(host, MakeRules(&rules));
    ASSERT_TRUE(resumed.LoadGameFromBuffer(saved));
    EXPECT_EQ(rules->updates, StepsBeforeSave);
    EXPECT_EQ(resumed.mStepCounter, StepsBeforeSave);
    for (int i = 0; i < StepsAfterSave; ++i)
        resumed.Update();
    const std::string resumedHash = HashPhysicsState(resumed.mMatch.world.mPhysObjs, *resumed.mMatch.world.mGun);
    EXPECT_EQ(resumedHash, continuedHash);
    CheckDeterminismGolden("board.resumed_save.state", resumedHash);
}

} // namespace
} // namespace Kova::Test
