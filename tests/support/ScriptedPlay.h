#pragma once
// Whole levels played headless from a script of timed inputs. The script's
// inputs reach a real board in no widget manager through its own input
// handlers, with its match's input (pointer, held buttons, held keys) kept the
// way a widget manager keeps its own; the board's own update runs the
// sub-steps. In a windowless harness the inputs go into the match's input
// record as the board's filters let them through, and the windowless
// driver's update runs the sub-steps. A run
// yields an outcome record: the shots, the level's result, each player's
// tally and the states the rules passed.

#include "game/rules/MatchInput.h"
#include "game/rules/BoardRules.h"
#include "game/players/ScoreStats.h"
#include "tests/support/RulesHarness.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Kova::Test {

enum class InputKind { Move, LeftDown, LeftUp, RightDown, RightUp, Wheel, KeyDown, KeyUp };
inline constexpr int InputKindCount = 8;

struct ScriptedInput {
    // Delivered between updates, before the first update that starts at or after this sub-step.
    int subStep = 0;
    InputKind kind = InputKind::Move;
    // Window coordinates of moves, presses and releases.
    int x = 0;
    int y = 0;
    // Wheel steps, or the key's virtual-key code.
    int value = 0;
    // Only while this player has the turn (-1: always). Releases always reach
    // the board, so that nothing stays held across a turn.
    int player = -1;
};
// In sub-step order.
using InputScript = std::vector<ScriptedInput>;

struct ShotOutcome {
    int subStep = 0; // when the ball left the launcher
    int player = 0;
    int score = 0;     // what the shot changed the player's score by: points, style points, penalty
    int ballsLeft = 0; // the player's balls once the shot is over
    int freeBalls = 0; // balls won during the shot (bucket, points, coin flip)
    std::vector<int> styleShots; // ids earned, in id order
};

struct PlayOutcome {
    std::vector<ShotOutcome> shots;
    // The sub-step at which the level was over; -1 when it never was.
    int levelOverSubStep = -1;
    int resultKind = -1;  // the board's result kind
    int shownResult = -1; // the ribbon or badge the rules show; -1 none
    bool resultShown = false;
    std::array<int, 2> scores{};
    std::array<ScoreStats, 2> stats;
    std::vector<int> states; // changes only
    // Inputs handed to the board, by kind (those skipped for another player's turn not counted).
    std::array<int, InputKindCount> delivered{};
    // The most sub-steps one board update ran.
    int longestUpdate = 0;

    // The golden form.
    std::string ToText() const;
};

class ScriptedPlay {
public:
    // The argument is the number of sub-steps run so far.
    using Hook = std::function<void(ScriptedPlay& play, int subStep)>;
    using InputHook = std::function<void(ScriptedPlay& play, const MatchInput& input)>;

    // The harness's level should be started (and nothing run) before Play.
    explicit ScriptedPlay(RulesHarness& harness);
    ~ScriptedPlay();
    ScriptedPlay(const ScriptedPlay&) = delete;
    ScriptedPlay& operator=(const ScriptedPlay&) = delete;

    // Plays until the rules reach `untilState` or `maxSubSteps` sub-steps have run.
    PlayOutcome Play(const InputScript& script, int maxSubSteps, int untilState = RulesLevelOver);
    // One input, now, as the widget manager hands it to the board.
    void Deliver(const ScriptedInput& input);
    // Sub-steps run since this object was made.
    int SubStep() const { return mHarness.rulesUpdates - mFirstUpdate; }

    RulesHarness& Harness() { return mHarness; }
    // Inside every sub-step, right after the rules' update (before the physics
    // step): for looking, not for saving or restoring the board.
    Hook onSubStep;
    // Between board updates, where the game saves: after every sub-step at
    // normal speed, after eight while the right button speeds the game up.
    Hook onUpdate;
    // Right before every board update, with the input that update plays from.
    InputHook onInput;

private:
    void Observe();
    void CloseShot();
    void DeliverToBoard(const ScriptedInput& input);
    // The board's filters for a pointer always over the field, writing the record itself.
    void DeliverToRecord(const ScriptedInput& input);
    void Update();

    RulesHarness& mHarness;
    int mFirstUpdate = 0;
    PlayOutcome mOutcome;
    bool mShotOpen = false;
    int mShotScoreBefore = 0;
    int mShotBallsAfterFiring = 0;
    std::vector<int> mShotStyleBefore;
    // As the board's filter: presses reach the rules only where its last
    // stepping update found the pointer free (no pause, no wheel up).
    bool mInPlayArea = false;
};

// The MD5 of the match's whole state stream: two runs that reach the same
// hash hold the same game.
std::string MatchStateHash(Match& match);
std::string BoardStateHash(Board& board);

} // namespace Kova::Test
