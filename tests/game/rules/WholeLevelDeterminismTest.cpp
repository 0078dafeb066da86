// Whole levels of data/ played from scripts of timed inputs through the board's
// input handlers, from the intro to the level's end: a solo level and a duel
// of two scripted players. Each outcome (shots, result, tallies, states) must
// match its stored text in two runs of one process and in every build, and
// the two runs must end in the same saved state. The same scripts played on
// a match with no board (the windowless driver) reach the same texts and
// the same state.
// KOVA_UPDATE_GOLDENS=1 rewrites the stored texts instead of comparing.

#include "tests/support/Goldens.h"
#include "tests/support/ScriptedPlay.h"

#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/rules/LogicMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr int KeyEnter = 13;
constexpr int KeyLeft = 37;
constexpr int KeyRight = 39;
// A level must be over well within this.
constexpr int MaxSubSteps = 40000;
// One round of inputs per player starts this often.
constexpr int Period = 240;

struct Point {
    int x;
    int y;
};

// Aim points in window coordinates, inside the play area.
constexpr std::array<Point, 11> SoloAims = {{{180, 300},
                                             {620, 260},
                                             {300, 450},
                                             {520, 420},
                                             {400, 330},
                                             {240, 200},
                                             {560, 180},
                                             {130, 470},
                                             {670, 480},
                                             {350, 250},
                                             {460, 500}}};
constexpr std::array<Point, 7> SecondPlayerAims = {
    {{650, 320}, {150, 260}, {430, 480}, {270, 380}, {590, 440}, {200, 500}, {500, 220}}};

// Rounds of inputs every `Period` sub-steps from `offset` on, for `player`:
// each round aims at the next point and fires, in one of five ways that
// between them use every kind of input. Outside aiming the inputs do nothing
// (a click in the intro skips it).
template <std::size_t N>
InputScript MakeScript(const std::array<Point, N>& aims, int player, int offset)
{
    InputScript script;
    const auto add = [&](int t, InputKind kind, Point at, int value = 0) {
        script.push_back({t, kind, at.x, at.y, value, player});
    };
    for (int round = 0; offset + round * Period < MaxSubSteps; ++round) {
        const int t = offset + round * Period;
        const Point at = aims[static_cast<std::size_t>(round) % N];
        switch (round % 5) {
        case 0: // the mouse alone
            add(t, InputKind::Move, at);
            add(t + 4, InputKind::LeftDown, at);
            add(t + 8, InputKind::LeftUp, at);
            break;
        case 1: // the wheel refines the aim, then a click
            add(t, InputKind::Move, at);
            add(t + 2, InputKind::Wheel, at, 3);
            add(t + 6, InputKind::Wheel, at, -1);
            add(t + 10, InputKind::LeftDown, at);
            add(t + 14, InputKind::LeftUp, at);
            break;
        case 2: // the left arrow held a few sub-steps, then Enter fires
            add(t, InputKind::Move, at);
            add(t + 2, InputKind::KeyDown, at, KeyLeft);
            add(t + 7, InputKind::KeyUp, at, KeyLeft);
            add(t + 9, InputKind::KeyDown, at, KeyEnter);
            add(t + 12, InputKind::KeyUp, at, KeyEnter);
            break;
        case 3: // the right button held speeds the game up, then a click
            add(t, InputKind::RightDown, at);
            add(t + 40, InputKind::RightUp, at);
            add(t + 44, InputKind::Move, at);
            add(t + 48, InputKind::LeftDown, at);
            add(t + 52, InputKind::LeftUp, at);
            break;
        default: // the right arrow tapped, then a press dragged aside
            add(t, InputKind::Move, at);
            add(t + 3, InputKind::KeyDown, at, KeyRight);
            add(t + 5, InputKind::KeyUp, at, KeyRight);
            add(t + 8, InputKind::LeftDown, at);
            add(t + 10, InputKind::Move, {at.x + 30, at.y});
            add(t + 12, InputKind::LeftUp, {at.x + 30, at.y});
            break;
        }
    }
    return script;
}

InputScript Merge(InputScript a, const InputScript& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::stable_sort(a.begin(), a.end(),
                     [](const ScriptedInput& x, const ScriptedInput& y) { return x.subStep < y.subStep; });
    return a;
}

struct LevelRun {
    const char* level;
    int gameMode;
    InputScript script;
};

struct LevelPlayed {
    PlayOutcome outcome;
    // The hash of the board's whole state stream once the level is over.
    std::string stateHash;
};

LevelPlayed PlayLevel(const LevelRun& run, MatchShell shell)
{
    RulesHarness harness(1, shell);
    // The catalogue's reference score of the first level.
    harness.host.referenceScores["first_light"] = 52000;
    EXPECT_TRUE(harness.StartDataLevel(run.level, run.gameMode)) << run.level;
    ScriptedPlay play(harness);
    LevelPlayed played{play.Play(run.script, MaxSubSteps), {}};
    played.stateHash = MatchStateHash(harness.GetMatch());
    return played;
}

std::string GoldenPath(const std::string& name)
{
    return std::string(KOVA_TEST_SOURCE_DIR) + "/game/rules/golden/" + name;
}

void CheckGolden(const std::string& name, const std::string& text)
{
    Test::CheckTextGolden(GoldenPath(name), text);
}

// Plays the level twice in this process on a board, then on a match with no
// board; every outcome must be the golden, every end the same state.
void PlayAgainstGolden(const LevelRun& run, const std::string& golden)
{
    const LevelPlayed firstRun = PlayLevel(run, MatchShell::Board);
    const PlayOutcome& first = firstRun.outcome;
    ASSERT_GE(first.levelOverSubStep, 0) << "the level did not end within " << MaxSubSteps << " sub-steps";
    for (std::size_t kind = 0; kind < first.delivered.size(); ++kind)
        EXPECT_GT(first.delivered[kind], 0) << "input kind " << kind << " never reached the board";
    EXPECT_GE(first.longestUpdate, 8) << "the right button never sped the game up";
    EXPECT_FALSE(first.shots.empty());

    const LevelPlayed secondRun = PlayLevel(run, MatchShell::Board);
    EXPECT_EQ(first.ToText(), secondRun.outcome.ToText()) << "a second run in the same process differs";
    EXPECT_EQ(firstRun.stateHash, secondRun.stateHash) << "the same input ends in another state";
    CheckGolden(golden, first.ToText());

    const LevelPlayed windowless = PlayLevel(run, MatchShell::Windowless);
    EXPECT_EQ(first.ToText(), windowless.outcome.ToText()) << "the match without a board plays otherwise";
    EXPECT_EQ(first.delivered, windowless.outcome.delivered);
    EXPECT_EQ(firstRun.stateHash, windowless.stateHash) << "the match without a board ends in another state";
}

TEST(WholeLevelDeterminism, SoloLevelPlaysToItsGolden)
{
    PlayAgainstGolden({"levels/first_light.dat", GameModeQuickPlay, MakeScript(SoloAims, -1, 0)},
                      "solo_first_light.txt");
}

TEST(WholeLevelDeterminism, DuelOfTwoScriptedPlayersPlaysToItsGolden)
{
    const InputScript script =
        Merge(MakeScript(SoloAims, 0, 0), MakeScript(SecondPlayerAims, 1, Period / 2));
    PlayAgainstGolden({"levels/lantern_row.dat", GameModeDuel, script}, "duel_lantern_row.txt");
}

// A level played from a script, with the input of every update recorded,
// then played again on a fresh board, and on a match with no board, fed only
// from that record: the same state at the end, for a solo level and a duel
// of two scripted players.
TEST(WholeLevelDeterminism, ALevelReplayedFromItsRecordedInputEndsInTheSameState)
{
    const std::array<LevelRun, 2> runs = {{
        {"levels/first_light.dat", GameModeQuickPlay, MakeScript(SoloAims, -1, 0)},
        {"levels/lantern_row.dat", GameModeDuel,
         Merge(MakeScript(SoloAims, 0, 0), MakeScript(SecondPlayerAims, 1, Period / 2))},
    }};
    for (const LevelRun& run : runs) {
        SCOPED_TRACE(run.level);
        std::vector<MatchInput> record;
        std::string recordedHash;
        {
            RulesHarness harness;
            ASSERT_TRUE(harness.StartDataLevel(run.level, run.gameMode));
            ScriptedPlay play(harness);
            play.onInput = [&record](ScriptedPlay&, const MatchInput& input) { record.push_back(input); };
            ASSERT_GE(play.Play(run.script, MaxSubSteps).levelOverSubStep, 0);
            recordedHash = BoardStateHash(harness.GetBoard());
        }
        const auto wheelTurns = std::count_if(record.begin(), record.end(), [](const MatchInput& input) {
            return std::any_of(input.actions.begin(), input.actions.end(), [](const MatchInput::Action& action) {
                return action.kind == MatchInput::Action::Kind::Turn;
            });
        });
        EXPECT_GT(wheelTurns, 0) << "the record keeps the wheel";

        RulesHarness replay;
        ASSERT_TRUE(replay.StartDataLevel(run.level, run.gameMode));
        Board& board = replay.GetBoard();
        board.mIsOver = true;
        for (const MatchInput& input : record) {
            board.mMatch.input = input;
            board.Update();
        }
        EXPECT_EQ(replay.Logic().GetFlow().mState, RulesLevelOver);
        EXPECT_EQ(BoardStateHash(board), recordedHash);

        RulesHarness windowless(1, MatchShell::Windowless);
        ASSERT_TRUE(windowless.StartDataLevel(run.level, run.gameMode));
        for (const MatchInput& input : record)
            windowless.driver->Update(input);
        EXPECT_EQ(windowless.Logic().GetFlow().mState, RulesLevelOver);
        EXPECT_EQ(MatchStateHash(windowless.GetMatch()), recordedHash);
    }
}

// The hooks the round trips of the rules' state build on: the sub-step hook
// sees every sub-step once, in order; the update hook sees the board between
// updates, eight sub-steps apart while the right button is held.
TEST(WholeLevelDeterminism, HooksSeeEverySubStepAndEveryUpdate)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));
    ScriptedPlay play(harness);
    std::vector<int> subSteps;
    std::vector<int> updates;
    play.onSubStep = [&](ScriptedPlay&, int subStep) { subSteps.push_back(subStep); };
    play.onUpdate = [&](ScriptedPlay& p, int subStep) {
        EXPECT_EQ(subStep, p.SubStep());
        updates.push_back(subStep);
    };
    const Point at = SoloAims[0];
    const PlayOutcome outcome = play.Play({{0, InputKind::Move, at.x, at.y},
                                           {300, InputKind::RightDown, at.x, at.y},
                                           {340, InputKind::RightUp, at.x, at.y},
                                           {400, InputKind::LeftDown, at.x, at.y},
                                           {404, InputKind::LeftUp, at.x, at.y}},
                                          2000, RulesBallInPlay);
    ASSERT_EQ(outcome.shots.size(), 1u);
    ASSERT_EQ(subSteps.size(), static_cast<std::size_t>(play.SubStep()));
    for (std::size_t i = 0; i < subSteps.size(); ++i)
        EXPECT_EQ(subSteps[i], static_cast<int>(i) + 1);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back(), play.SubStep());
    // (Updates during the title card's first fifth run no sub-step.)
    std::vector<int> gaps;
    for (std::size_t i = 1; i < updates.size(); ++i)
        if (updates[i] - updates[i - 1] > 1)
            gaps.push_back(updates[i] - updates[i - 1]);
    EXPECT_EQ(gaps, std::vector<int>(5, 8)) << "one sub-step an update, eight while the right button is held";
}

} // namespace
} // namespace Kova::Test
