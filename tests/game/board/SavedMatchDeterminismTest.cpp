// A level of data/ played by the real rules from plain per-update input,
// saved mid-shot and resumed on a fresh board fed the rest of that input,
// ends in the same state as the run that never stopped; and so does the
// saved game resumed on a match with no board.

#include "tests/support/ScriptedPlay.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "framework/resources/Buffer.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/players/GameMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr const char* SavedMatchLevel = "levels/first_light.dat";
constexpr int SavedMatchMaxSubSteps = 40000;
// The process-wide random numbers are no part of a saved game: both runs
// take this seed where the game is saved.
constexpr std::uint32_t SeedAtSave = 91;

// A shot every 240 sub-steps, aimed at the next point, with the mouse alone.
InputScript SavedMatchScript()
{
    constexpr int Aims[][2] = {{180, 300}, {620, 260}, {300, 450}, {520, 420}, {400, 330}, {240, 200}};
    InputScript script;
    for (int round = 0; round * 240 < SavedMatchMaxSubSteps; ++round) {
        const int t = round * 240;
        const int* at = Aims[static_cast<std::size_t>(round) % std::size(Aims)];
        script.push_back({t, InputKind::Move, at[0], at[1]});
        script.push_back({t + 4, InputKind::LeftDown, at[0], at[1]});
        script.push_back({t + 8, InputKind::LeftUp, at[0], at[1]});
    }
    return script;
}

// The game is saved between updates once this many have run, at the first
// that finds a ball in play and no button held.
constexpr std::size_t SaveAfterUpdates = 1000;

TEST(SavedMatchDeterminism, AMatchSavedMidShotAndResumedEndsAsTheUnbrokenRun)
{
    // The unbroken run: scripted input, every update's input recorded, the
    // game saved through the board's own route on the way.
    std::vector<MatchInput> record;
    std::size_t saveAt = 0;
    Buffer saved;
    std::string unbrokenHash;
    {
        RulesHarness harness;
        ASSERT_TRUE(harness.StartDataLevel(SavedMatchLevel, GameModeQuickPlay));
        ScriptedPlay play(harness);
        play.onInput = [&record](ScriptedPlay&, const MatchInput& input) { record.push_back(input); };
        play.onUpdate = [&](ScriptedPlay& p, int) {
            const MatchInput& last = record.back();
            if (saveAt != 0 || record.size() < SaveAfterUpdates || last.leftDown || last.rightDown ||
                !last.actions.empty() || p.Harness().Logic().GetFlow().mState != RulesBallInPlay)
                return;
            saveAt = record.size();
            p.Harness().GetBoard().SaveGame();
            EXPECT_TRUE(AppInstance->ReadBufferFromFile(p.Harness().host.GetSaveGamePath(GameModeQuickPlay), saved));
            SeedRandomNumbers(SeedAtSave);
        };
        ASSERT_GE(play.Play(SavedMatchScript(), SavedMatchMaxSubSteps).levelOverSubStep, 0);
        ASSERT_NE(saveAt, 0U) << "no ball in play after " << SaveAfterUpdates << " updates";
        unbrokenHash = BoardStateHash(harness.GetBoard());
    }

    // A fresh board resumed from the saved bytes, fed the rest of the record
    // as plain input.
    RulesHarness resumed;
    ASSERT_TRUE(resumed.StartDataLevel(SavedMatchLevel, GameModeQuickPlay));
    Board& board = resumed.GetBoard();
    board.mIsOver = true;
    ASSERT_TRUE(board.LoadGameFromBuffer(saved));
    ASSERT_EQ(resumed.Logic().GetFlow().mState, RulesBallInPlay);
    // Where the pointer and the keys were, as the window would know them; the
    // saved game holds what its actions did.
    board.mMatch.input = record[saveAt - 1];
    board.mMatch.input.actions.clear();
    SeedRandomNumbers(SeedAtSave);
    for (std::size_t i = saveAt; i < record.size(); ++i) {
        board.mMatch.input = record[i];
        board.Update();
    }
    EXPECT_EQ(resumed.Logic().GetFlow().mState, RulesLevelOver);
    EXPECT_EQ(BoardStateHash(board), unbrokenHash);

    RulesHarness windowless(1, MatchShell::Windowless);
    ASSERT_TRUE(windowless.StartDataLevel(SavedMatchLevel, GameModeQuickPlay));
    ASSERT_TRUE(windowless.driver->LoadGameFromBuffer(saved));
    ASSERT_EQ(windowless.Logic().GetFlow().mState, RulesBallInPlay);
    windowless.GetMatch().input = record[saveAt - 1];
    windowless.GetMatch().input.actions.clear();
    SeedRandomNumbers(SeedAtSave);
    for (std::size_t i = saveAt; i < record.size(); ++i)
        windowless.driver->Update(record[i]);
    EXPECT_EQ(windowless.Logic().GetFlow().mState, RulesLevelOver);
    EXPECT_EQ(MatchStateHash(windowless.GetMatch()), unbrokenHash);
}

} // namespace
} // namespace Kova::Test
