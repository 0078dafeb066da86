// One whole turn of the computer's shot search on the level of data/ nearest
// to 100 pegs: the search's start with its copy of the board, every
// simulation step and the evaluation, in mode 0 (the computer) and mode 1
// (the zen ball), in ms and against one 16.7 ms frame (goal: at most 50 ms a
// turn in the optimised build). The level plays on a match with no board.
// Beside them, as reference, the match's own physics stepping the same
// number of ball-steps on that level, and the copy alone. TimeBomb and the ChainLightning worst case are reported without a goal.
// Mode 1 fans out from the level's starting aim, which lies on the angle
// limit: half of its 241 candidates share one clamped path (the hard case for
// the broad phase, whose sort sees their edges as equal on every step).
// Before the timing each reference must step as many balls as its turn does.
// Given the old search's times (KOVA_OLD_SEARCH_MS), each mode's turn is also
// printed against them, beside the goal of twice as fast.

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchDriver.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/rules/AIBall.h"
#include "game/rules/AIMgr.h"
#include "game/rules/LogicMgr.h"
#include "game/content/PowerType.h"

#include "bench/PairRatios.h"
#include "tests/support/PlainBoardHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

constexpr double FrameMs = 16.7;
// The ball-steps of the last plain turn of each mode, for the references.
long long gTurnBallSteps[2] = {0, 0};

class BenchApp : public KovaAppBase {
public:
    BenchApp()
    {
        product.productName = "AIMgrBench";
        product.registryKey = "Bench\\AIMgrBench";
    }
    void Redraw(const Rect*) override {}
};

class BenchHost : public Test::PlainBoardHost {
public:
    int gameMode = GameModeQuickPlay;
    int GetGameMode() const override { return gameMode; }
    void SetGameMode(int mode) override { gameMode = mode; }
};

// A private working folder holding the levels of data/ (the match reads "levels/...").
struct WorkFolder {
    std::filesystem::path path;
    std::filesystem::path previous;
    WorkFolder()
    {
        previous = std::filesystem::current_path();
        path = std::filesystem::temp_directory_path() / ("aimgrbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "levels");
        const std::filesystem::path data = std::filesystem::path(KOVA_SOURCE_DIR) / "data" / "levels";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().extension() == ".dat")
                std::filesystem::copy_file(entry.path(), path / "levels" / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(path);
    }
    ~WorkFolder()
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Scene {
    BenchApp app;
    WorkFolder folder;
    BenchHost host;
    std::unique_ptr<MatchDriver> driver;
    std::string levelName;
    std::size_t pegs = 0;

    Scene()
    {
        // The level nearest to 100 pegs.
        std::size_t bestDistance = ~std::size_t{0};
        for (const auto& entry : std::filesystem::directory_iterator("levels")) {
            const std::string stem = entry.path().stem().string();
            if (stem.empty() || stem[0] == '_')
                continue;
            const std::size_t count = Start(stem);
            const std::size_t distance = count > 100 ? count - 100 : 100 - count;
            if (count > 0 && (distance < bestDistance || (distance == bestDistance && stem < levelName))) {
                bestDistance = distance;
                levelName = stem;
            }
        }
        pegs = Start(levelName);
        std::printf("level %s, %zu pegs\n", levelName.c_str(), pegs);
    }

    // Starts the level and runs the match to its aiming state; the level's peg count.
    std::size_t Start(const std::string& name)
    {
        SeedRandomNumbers(1);
        driver.reset();
        driver = std::make_unique<MatchDriver>(host);
        MatchSetup setup;
        setup.mode = host.gameMode;
        setup.level.name = name;
        driver->SetMatchSetup(setup);
        driver->StartLevel(false);
        for (int i = 0; i < 3000 && Logic().GetFlow().mState != RulesAiming; ++i)
            driver->Update(Match().GetInput());
        if (Logic().GetFlow().mState != RulesAiming)
            return 0;
        return Logic().GetLevel().mLevelPegs.size();
    }

    Kova::Match& Match() { return driver->GetMatch(); }
    LogicMgr& Logic() { return static_cast<LogicMgr&>(Match().GetRules()); }
    AIMgr& Ai() { return Match().GetSearch(); }

    void SetPower(int power)
    {
        LogicMgr& logic = Logic();
        for (int type = 0; type < PowerTypeCount; ++type)
            logic.PowerTurns(type, logic.mPlayers.mCurPlayer) = 0;
        logic.mPlayers.mPlayerPowers[static_cast<std::size_t>(logic.mPlayers.mCurPlayer)] = power;
        if (power != PowerNone)
            logic.PowerTurns(power, logic.mPlayers.mCurPlayer) = 2;
    }

    // One whole turn up to the evaluation; the ball-steps it simulated.
    long long Turn(int mode)
    {
        AIMgr& ai = Ai();
        // The same candidates every turn.
        SeedRandomNumbers(1);
        ai.mStepsPerTick = mode == 0 ? 10 : 10000;
        ai.mFireLead = mode == 0 ? 100 : 0;
        ai.StartShotSearch(Logic(), mode == 0 ? 0.0f : Logic().GetAim().mAimAngle, mode, -1);
        long long ballSteps = 0;
        while (ai.mStepsDone < ai.mStepLimit) {
            for (const RefPtr<AIBall>& ball : ai.mBalls)
                ballSteps += ball->mState == 0 ? 1 : 0;
            ai.StepSimulation();
        }
        ai.Evaluate();
        return ballSteps;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void ReportTurn(benchmark::State& state, double totalSeconds, long long ballSteps)
{
    const double ms = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms_per_turn"] = ms;
    state.counters["frames_per_turn"] = ms / FrameMs;
    state.counters["ball_steps"] = static_cast<double>(ballSteps);
}

void RunTurns(benchmark::State& state, int mode, int power)
{
    Scene& scene = TheScene();
    scene.SetPower(power);
    long long ballSteps = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ballSteps = scene.Turn(mode);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    scene.SetPower(PowerNone);
    if (power == PowerNone)
        gTurnBallSteps[mode] = ballSteps;
    ReportTurn(state, seconds, ballSteps);
}

void BM_ours_SearchTurnMode0(benchmark::State& state) { RunTurns(state, 0, PowerNone); }
void BM_ours_SearchTurnMode1(benchmark::State& state) { RunTurns(state, 1, PowerNone); }
void BM_SearchTurnTimeBomb(benchmark::State& state) { RunTurns(state, 0, PowerTimeBomb); }
void BM_SearchTurnChainLightning(benchmark::State& state) { RunTurns(state, 0, PowerChainLightning); }

// The match's own physics: balls fired from the gun, one after the other, stepped
// until they leave the field or for 500 sub-steps, until `target` ball-steps
// are done; the ball-steps done.
long long StepMatchBalls(Kova::Match& match, long long target)
{
    long long done = 0;
    for (int shot = 0; done < target; ++shot) {
        match.LoadBallIntoGun(false);
        match.GetWorld().GetGun()->SetAimAngle(-1.2f - 0.05f * static_cast<float>(shot % 14), true);
        RefPtr<Ball> ball = match.GetWorld().GetGun()->FireBall();
        if (!ball)
            break;
        match.AppendObject(ball.Get());
        for (int step = 0; step < 500 && done < target && ball->mPos.y < 700; ++step) {
            match.StepPhysics(false);
            ++done;
        }
        match.RemoveObject(ball.Get());
    }
    return done;
}

void MatchBallSteps(benchmark::State& state, int mode)
{
    Scene& scene = TheScene();
    scene.SetPower(PowerNone);
    const long long target = gTurnBallSteps[mode] > 0 ? gTurnBallSteps[mode] : scene.Turn(mode);
    Kova::Match& match = scene.Match();
    for (auto _ : state)
        benchmark::DoNotOptimize(StepMatchBalls(match, target));
    state.counters["ball_steps"] = static_cast<double>(target);
    // The shots hit pegs: the next runs start from the untouched level.
    scene.Start(scene.levelName);
}

void BM_reference_SearchTurnMode0(benchmark::State& state) { MatchBallSteps(state, 0); }
void BM_reference_SearchTurnMode1(benchmark::State& state) { MatchBallSteps(state, 1); }

// The copy alone: the search's start (snapshot, templates, candidates), no step.
void BM_SearchCopyAlone(benchmark::State& state)
{
    Scene& scene = TheScene();
    scene.SetPower(PowerNone);
    AIMgr& ai = scene.Ai();
    for (auto _ : state) {
        ai.StartShotSearch(scene.Logic(), 0, 0, -1);
        benchmark::DoNotOptimize(ai.mBalls.size());
    }
    ai.Reset();
}

BENCHMARK(BM_ours_SearchTurnMode0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_SearchTurnMode0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ours_SearchTurnMode1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_SearchTurnMode1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCopyAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTurnTimeBomb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTurnChainLightning)->Unit(benchmark::kMillisecond);

// The reference steps as many balls as the turn simulated.
Bench::PairCheck SameBallSteps(const char* name, int mode)
{
    return {name, [=] {
                Scene& scene = TheScene();
                scene.SetPower(PowerNone);
                const long long turn = scene.Turn(mode);
                const long long reference = StepMatchBalls(scene.Match(), turn);
                scene.Start(scene.levelName);
                if (turn <= 0)
                    return Bench::CheckResult("the turn stepped no ball");
                if (reference != turn)
                    return "the reference stepped " + std::to_string(reference) + " ball-steps, the turn " +
                           std::to_string(turn);
                return Bench::CheckResult();
            }};
}

// The old search's turn against ours: KOVA_OLD_SEARCH_MS="mode0,mode1" gives
// its ms per turn (CPU), measured by this benchmark of the old build pinned
// to the same core; the goal is twice as fast.
void PrintAgainstOldSearch(const Bench::PairRatioReporter& reporter)
{
    const char* old = std::getenv("KOVA_OLD_SEARCH_MS");
    if (old == nullptr)
        return;
    double oldMs[2] = {0, 0};
    if (std::sscanf(old, "%lf,%lf", &oldMs[0], &oldMs[1]) != 2) {
        std::printf("KOVA_OLD_SEARCH_MS: expected \"mode0,mode1\" in ms, got \"%s\"\n", old);
        return;
    }
    constexpr double Goal = 2.0;
    std::printf("\n%-30s %12s %12s %8s  %s\n", "search turn against the old", "ours", "old", "old/ours", "goal");
    for (int mode = 0; mode < 2; ++mode) {
        double seconds = 0;
        if (!reporter.Seconds("BM_ours_SearchTurnMode" + std::to_string(mode), seconds) || seconds <= 0)
            continue;
        const double ratio = oldMs[mode] / (seconds * 1000.0);
        std::printf("%-30s %9.3f ms %9.3f ms %8.2f  %5.2f %s\n", ("mode " + std::to_string(mode)).c_str(),
                    seconds * 1000.0, oldMs[mode], ratio, Goal, ratio >= Goal ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv, {{"BM_ours_", "BM_reference_"}},
                                      {SameBallSteps("mode 0 ball-steps", 0), SameBallSteps("mode 1 ball-steps", 1)},
                                      PrintAgainstOldSearch);
}
