// Duels against the computer played headless from the intro to the level's
// end, one per skill the difficulties give, and a table of single searches.
// Each outcome must match its stored text in every build.
// KOVA_UPDATE_GOLDENS=1 rewrites the stored texts instead of comparing.

#include "tests/support/Goldens.h"
#include "tests/support/ScriptedPlay.h"

#include "tests/support/RulesFakeBoard.h"

#include "game/board/Board.h"
#include "game/rules/CharacterMgr.h"
#include "game/match/BoardHost.h"
#include "game/physics/Gun.h"
#include "game/rules/AIBall.h"
#include "game/rules/AIMgr.h"
#include "game/rules/CharacterMgr.h"
#include "game/rules/LogicMgr.h"
#include "game/content/PowerType.h"
#include "framework/resources/DataSync.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr int MaxSubSteps = 40000;
constexpr int Period = 240;
constexpr int Computer = 1;

std::string GoldenPath(const std::string& name)
{
    return std::string(KOVA_TEST_SOURCE_DIR) + "/game/rules/golden/" + name;
}

void CheckGolden(const std::string& name, const std::string& text)
{
    Test::CheckTextGolden(GoldenPath(name), text);
}

// The human player (player 0) aims at the next point and clicks once a period.
InputScript HumanScript()
{
    static constexpr int Aims[][2] = {{180, 300}, {620, 260}, {300, 450}, {520, 420}, {400, 330}, {240, 200}};
    InputScript script;
    for (int round = 0; round * Period < MaxSubSteps; ++round) {
        const int t = round * Period;
        const auto& at = Aims[static_cast<std::size_t>(round) % std::size(Aims)];
        script.push_back({t, InputKind::Move, at[0], at[1], 0, 0});
        script.push_back({t + 4, InputKind::LeftDown, at[0], at[1], 0, 0});
        script.push_back({t + 8, InputKind::LeftUp, at[0], at[1], 0, 0});
    }
    return script;
}

std::string FloatBits(float value)
{
    std::ostringstream out;
    out << std::hex << std::bit_cast<std::uint32_t>(value);
    return out.str();
}

// What the hook sees of the computer's turns while the board plays.
struct TurnWatch {
    int searches = 0;     // searches seen to start
    int sweepSteps = 0;   // sub-steps on which the shown point moved
    int turnsChecked = 0; // searches whose gun turn was seen
    int flips = 0;        // flipper presses the computer made
    int bombClicks = 0;   // presses at the planned detonation tick
    std::vector<std::string> failures;
    std::string log; // per search: chosen angle, delay, step limit, best score, bomb tick

    // The search in progress.
    bool running = false;
    bool hadPoint = false;
    float lastX = 0;
    int evaluatedAt = -1; // steps done when the evaluation was seen
    int firstTurnAt = -1; // steps done when the gun first moved after it
    float gunAngle = 0;
    int lastNextFlip = -1;
    int lastState = -1;
};

void Fail(TurnWatch& w, const std::string& what) { w.failures.push_back(what); }

void Watch(TurnWatch& w, Match& match, LogicMgr& logic)
{
    const AIMgr& ai = match.GetSearch();
    const Gun* gun = match.GetWorld().GetGun().Get();
    if (logic.mPlayers.mCurPlayer != Computer) {
        w.lastState = logic.GetFlow().mState;
        return;
    }

    if (ai.mSearching && !w.running) {
        w.running = true;
        ++w.searches;
        w.hadPoint = false;
        w.evaluatedAt = w.firstTurnAt = -1;
        if (gun != nullptr)
            w.gunAngle = gun->mBarrelAngle;
    }
    if (w.running) {
        float x = 0;
        float y = 0;
        if (ai.GetAimPoint(x, y)) {
            if (y != AIMgr::SweepY || x < 0 || x > AIMgr::SweepMaxX)
                Fail(w, "shown point " + std::to_string(x) + "," + std::to_string(y));
            if (w.hadPoint) {
                const float dx = std::fabs(x - w.lastX);
                const bool atEdge = x == 0 || x == AIMgr::SweepMaxX || w.lastX == 0;
                if (dx != 5 && !(atEdge && dx <= 5))
                    Fail(w, "shown point moved by " + std::to_string(dx));
                else
                    ++w.sweepSteps;
            }
            w.hadPoint = true;
            w.lastX = x;
            // The character's eyes follow the shown point.
            const CharacterScene scene = match.GetCharacterScene();
            if (!scene.hasAimPoint || scene.aimX != x || scene.aimY != y)
                Fail(w, "the character's scene does not show the search's point");
        } else if (ai.mSearching && ai.mStepsDone < ai.mStepLimit) {
            Fail(w, "no shown point while simulating");
        }
        if (ai.mSearching && ai.mStepsDone >= ai.mStepLimit && w.evaluatedAt < 0)
            w.evaluatedAt = ai.mStepsDone;
        if (gun != nullptr && ai.mSearching && w.evaluatedAt >= 0 && w.firstTurnAt < 0 &&
            gun->mBarrelAngle != w.gunAngle)
            w.firstTurnAt = ai.mStepsDone;
        if (!ai.mSearching) {
            w.running = false;
            const int fireAt = ai.mStepLimit + ai.mFireLead + ai.mChosenDelay - ai.mChosenDelay / 10;
            if (w.evaluatedAt != ai.mStepLimit)
                Fail(w, "evaluated at step " + std::to_string(w.evaluatedAt) + ", limit " +
                            std::to_string(ai.mStepLimit));
            if (ai.mStepsDone != fireAt)
                Fail(w, "fired at step " + std::to_string(ai.mStepsDone) + ", expected " + std::to_string(fireAt));
            if (w.firstTurnAt >= 0 && w.firstTurnAt - ai.mStepLimit != 20)
                Fail(w, "turned " + std::to_string(w.firstTurnAt - ai.mStepLimit) + " sub-steps after the evaluation");
            if (w.firstTurnAt >= 0)
                ++w.turnsChecked;
            // The rules' gun fires in the same sub-step when it holds its ball.
            if (!logic.GetAim().mFireCocked && logic.GetFlow().mState != RulesBallInPlay)
                Fail(w, "the cannon was not cocked");
            if (gun != nullptr && gun->mBarrelAngle != ai.mChosenAngle)
                Fail(w, "the gun does not point at the chosen angle");
            w.log += "search: angle " + FloatBits(ai.mChosenAngle) + ", delay " + std::to_string(ai.mChosenDelay) +
                     ", limit " + std::to_string(ai.mStepLimit) + ", best " +
                     std::to_string(ai.mBest ? ai.mBest->mScore : -1) + ", flip at " +
                     std::to_string(logic.GetAim().mAiFlipAt) + "\n";
        }
    }

    if (logic.GetFlow().mState == RulesBallInPlay) {
        if (logic.GetAim().mAiNextFlipTick >= 0 && w.lastNextFlip < 0) {
            ++w.flips;
            const int hold = logic.GetAim().mAiNextFlipTick - logic.GetFlow().mStateSteps;
            if (hold != 5 && hold != 55 && hold != 105)
                Fail(w, "flipper held " + std::to_string(hold) + " sub-steps");
        }
    } else if (w.lastState == RulesBallInPlay && logic.GetAim().mAiFlipAt > 0) {
        // The forced press is kept one sub-step before the tick it was made at.
        for (const InputEvent& event : logic.GetShot().mInputEvents)
            if (!event.released && event.tick == logic.GetAim().mAiFlipAt - 1)
                ++w.bombClicks;
    }
    w.lastNextFlip = logic.GetAim().mAiNextFlipTick;
    w.lastState = logic.GetFlow().mState;
}

struct DuelRun {
    PlayOutcome outcome;
    TurnWatch watch;
};

DuelRun PlayDuel(int skill, int power, MatchShell shell = MatchShell::Board)
{
    DuelRun run;
    RulesHarness harness(1, shell);
    EXPECT_TRUE(harness.StartDataLevel("levels/lantern_row.dat", GameModeDuel));
    LogicMgr& logic = harness.Logic();
    logic.mPlayers.mComputer[Computer] = true;
    logic.mPlayers.mSkill[Computer] = skill;
    if (power != PowerNone) {
        logic.mPlayers.mPlayerPowers[Computer] = power;
        logic.PowerTurns(power, Computer) = 100;
    }
    ScriptedPlay play(harness);
    play.onSubStep = [&](ScriptedPlay&, int) { Watch(run.watch, harness.GetMatch(), logic); };
    run.outcome = play.Play(HumanScript(), MaxSubSteps);
    return run;
}

void ExpectClean(const TurnWatch& w)
{
    for (const std::string& failure : w.failures)
        ADD_FAILURE() << failure;
}

// The skills the difficulties map to.
class ComputerDuel : public testing::TestWithParam<int> {};

TEST_P(ComputerDuel, PlaysTheLevelToItsGolden)
{
    const int skill = GetParam();
    const DuelRun run = PlayDuel(skill, PowerNone);
    ASSERT_GE(run.outcome.levelOverSubStep, 0) << "the level did not end within " << MaxSubSteps << " sub-steps";
    ExpectClean(run.watch);
    EXPECT_GT(run.watch.searches, 0);
    EXPECT_GT(run.watch.sweepSteps, 0);
    EXPECT_GT(run.watch.turnsChecked, 0) << "the gun never turned toward a chosen angle";
    int computerShots = 0;
    for (const ShotOutcome& shot : run.outcome.shots)
        computerShots += shot.player == Computer ? 1 : 0;
    EXPECT_EQ(computerShots, run.watch.searches) << "every computer shot comes from one search";

    const std::string name = skill < 0 ? "m1" : std::to_string(skill);
    CheckGolden("computer_duel_skill_" + name + ".txt", run.outcome.ToText() + run.watch.log);

    // The same duel on a match with no board.
    const DuelRun windowless = PlayDuel(skill, PowerNone, MatchShell::Windowless);
    ExpectClean(windowless.watch);
    EXPECT_EQ(windowless.outcome.ToText() + windowless.watch.log, run.outcome.ToText() + run.watch.log);
}

INSTANTIATE_TEST_SUITE_P(Skills, ComputerDuel, testing::Values(-1, 0, 1, 10),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("Minus1") : std::to_string(info.param);
                         });

TEST(ComputerDuelPowers, SwingsItsFlippersSetsOffItsTimeBombAndDelaysItsChainLightning)
{
    const DuelRun flippers = PlayDuel(10, PowerFlippers);
    ExpectClean(flippers.watch);
    EXPECT_GT(flippers.watch.flips, 0) << "the computer never swung its flippers";

    const DuelRun bomb = PlayDuel(10, PowerTimeBomb);
    ExpectClean(bomb.watch);
    EXPECT_NE(bomb.watch.log.find("limit 1000"), std::string::npos) << "no TimeBomb search ran 1000 steps";
    EXPECT_GT(bomb.watch.bombClicks, 0) << "the computer never clicked at its planned detonation tick";

    // Launch delays put the firing later by nine tenths of the delay.
    const DuelRun chain = PlayDuel(10, PowerChainLightning);
    ExpectClean(chain.watch);
    bool delayed = false;
    std::istringstream lines(chain.watch.log);
    for (std::string line; std::getline(lines, line);)
        delayed = delayed || line.find("delay 0,") == std::string::npos;
    EXPECT_TRUE(delayed) << "no ChainLightning search chose a launch delay\n" << chain.watch.log;
}

// ---- The rules' calls of the search, on the fake board ------------------------------------------

int CountCall(const RulesFakeBoard& board, const std::string& call)
{
    return static_cast<int>(std::count(board.calls.begin(), board.calls.end(), call));
}

TEST(ComputerSearchCalls, TheComputersTurnStartsOneSearchAfterItsWait)
{
    const struct {
        bool snapshots;
        int from;
    } cases[] = {{false, 100}, {true, 150}};
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.board->AddGun();
        rules.logic->mPlayers.mComputer = {false, true};
        rules.logic->mPlayers.mSkill = {0, -1};
        rules.logic->mPlayers.mCurPlayer = 1;
        DataWriter snapshot;
        if (c.snapshots)
            rules.board->newestSnapshot = &snapshot;
        rules.logic->SetState(RulesAiming);
        const std::string start = "search 0 -1 -1 10 100";
        for (int step = 1; step < c.from; ++step) {
            RulesTestSeam::FlowOf(*rules.logic).mStateSteps = step;
            rules.logic->UpdateAiming();
        }
        EXPECT_EQ(CountCall(*rules.board, start), 0) << c.from;
        RulesTestSeam::FlowOf(*rules.logic).mStateSteps = c.from;
        rules.logic->UpdateAiming();
        EXPECT_EQ(CountCall(*rules.board, start), 1) << c.from;
        rules.logic->UpdateAiming();
        EXPECT_EQ(CountCall(*rules.board, start), 1) << "a running search is not started again";
        rules.board->searchRunning = false;
        RulesTestSeam::AimOf(*rules.logic).mFireCocked = true;
        rules.logic->UpdateAiming();
        EXPECT_EQ(CountCall(*rules.board, start), 1) << "a search that cocked the cannon is not started again";
    }
}

TEST(ComputerSearchCalls, TheAssistAndTheZenBallSearchAroundTheAimAndSwapTheAngles)
{
    RulesOnFake rules;
    rules.board->AddGun();
    RulesTestSeam::AimOf(*rules.logic).mAimAngle = 4.0f;
    RulesTestSeam::AimOf(*rules.logic).mCockTicks = 8;
    rules.board->searchAngle = 4.2f;
    EXPECT_TRUE(rules.logic->RunAimAssist(true));
    EXPECT_EQ(CountCall(*rules.board, "search 2 8 10 75 0"), 1) << "mode 2, the cock ticks as its lead, 600 / 8 steps";
    EXPECT_EQ(CountCall(*rules.board, "search update"), 0);
    EXPECT_EQ(rules.board->searchStartAngle, 4.0f);
    EXPECT_EQ(rules.logic->GetAim().mAimAngle, 4.0f);
    EXPECT_EQ(rules.logic->GetAim().mAssistAngle, 4.0f);

    rules.board->calls.clear();
    RulesTestSeam::AimOf(*rules.logic).mCockTicks = 0;
    EXPECT_TRUE(rules.logic->RunAimAssist(false));
    EXPECT_EQ(CountCall(*rules.board, "search 1 -1 10 10000 0"), 1);
    EXPECT_EQ(CountCall(*rules.board, "search update"), 1) << "the zen search runs at once";

    // The zen ball's message compares the aimed shot with the best one.
    const struct {
        std::optional<std::array<int, 3>> aimed;
        std::optional<std::array<int, 3>> best;
        const char* message;
    } cases[] = {
        {std::nullopt, std::array<int, 3>{0, 9000, 900}, "Zen Achieved!"},
        {std::array<int, 3>{2, 1000, 400}, std::nullopt, "No Improvement!"},
        {std::array<int, 3>{2, 1000, 400}, std::array<int, 3>{1, 3000, 1000}, "150% More Zen!"},
    };
    for (const auto& c : cases) {
        RulesOnFake zen;
        zen.board->AddGun();
        zen.board->searchAimed = c.aimed;
        zen.board->searchBest = c.best;
        zen.board->searchAngle = 4.5f;
        RulesTestSeam::AimOf(*zen.logic).mAimAngle = 4.0f;
        zen.logic->SetState(RulesZenSearch);
        RulesTestSeam::FlowOf(*zen.logic).mStateSteps = 130;
        zen.logic->UpdateZenSearch();
        EXPECT_EQ(zen.logic->GetAim().mAimAngle, 4.5f) << "the aim becomes the search's angle";
        const std::vector<std::string> texts = zen.board->TextLines();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.message), texts.end()) << c.message;
    }
}

// ---- Single searches --------------------------------------------------------------------------

struct SearchCase {
    const char* level;
    std::uint32_t seed;
    int mode;
    int skill;
    int power;
};

constexpr SearchCase SearchCases[] = {
    {"levels/first_light.dat", 1, 0, 10, PowerNone},     {"levels/first_light.dat", 2, 0, 0, PowerNone},
    {"levels/first_light.dat", 3, 0, -1, PowerNone},     {"levels/first_light.dat", 4, 0, 1, PowerGuide},
    {"levels/lantern_row.dat", 5, 0, 10, PowerFireball}, {"levels/lantern_row.dat", 6, 0, 10, PowerTimeBomb},
    {"levels/lantern_row.dat", 7, 1, 10, PowerNone},     {"levels/first_light.dat", 8, 2, 10, PowerNone},
    {"levels/first_light.dat", 9, 1, 10, PowerZenBall},  {"levels/first_light.dat", 10, 0, 10, PowerChainLightning},
    {"levels/lantern_row.dat", 11, 0, 0, PowerMultiball},
};

std::string RunSearchCase(const SearchCase& c)
{
    RulesHarness harness(c.seed);
    EXPECT_TRUE(harness.StartDataLevel(c.level, GameModeQuickPlay)) << c.level;
    ScriptedPlay(harness).Play({}, 2000, RulesAiming);
    LogicMgr& logic = harness.Logic();
    EXPECT_EQ(logic.GetFlow().mState, RulesAiming) << c.level << " seed " << c.seed;
    const auto player = static_cast<std::size_t>(logic.mPlayers.mCurPlayer);
    logic.mPlayers.mSkill[player] = c.skill;
    if (c.power != PowerNone) {
        logic.mPlayers.mPlayerPowers[player] = c.power;
        logic.PowerTurns(c.power, logic.mPlayers.mCurPlayer) = 2;
    }
    Board& board = harness.GetBoard();
    AIMgr& ai = board.mMatch.GetSearch();
    const int lead = c.mode == 2 ? 8 : -1;
    const int budget = c.mode == 0 ? 10 : c.mode == 1 ? 10000 : 600 / 8;
    harness.GetBoard().mMatch.StartShotSearch(logic, c.mode == 0 ? 0.0f : logic.GetAim().mAimAngle, c.mode, lead, c.skill, budget,
                                   c.mode == 0 ? 100 : 0);
    for (int i = 0; i < 5000 && ai.mSearching; ++i) {
        ai.Update();
        logic.ApplyShotSearch(ai.TakeChoice());
    }
    EXPECT_FALSE(ai.mSearching);
    std::ostringstream out;
    out << c.level << " seed " << c.seed << " mode " << c.mode << " skill " << c.skill << " power " << c.power
        << ": angle " << FloatBits(ai.mChosenAngle) << ", delay " << ai.mChosenDelay << ", balls " << ai.mBalls.size()
        << ", best " << (ai.mBest ? ai.mBest->mScore : -1) << ", centre "
        << (ai.mCentreBall ? ai.mCentreBall->mScore : -1) << ", flip at " << logic.GetAim().mAiFlipAt << "\n";
    return out.str();
}

TEST(ComputerSearchDeterminism, SearchCasesGiveTheGolden)
{
    std::string text;
    for (const SearchCase& c : SearchCases)
        text += RunSearchCase(c);
    // Runs in one process do not leak into each other.
    EXPECT_EQ(RunSearchCase(SearchCases[0]), text.substr(0, text.find('\n') + 1));
    CheckGolden("computer_search_cases.txt", text);
}

} // namespace
} // namespace Kova::Test
