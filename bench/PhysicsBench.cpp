// The physics step on the 100-peg fixture level with 1, 8 and 32 balls in
// play, beside the same world whose broad phase tests every ball against
// every object's box (the narrow phase is the same); and the collision
// manager's update of 500 and 2,000 slowly drifting objects beside an
// all-pairs box test. Eight sub-steps per update at 100 updates a second
// need 800 sub-steps a second: shown as a counter beside the rate. Before the
// timing both broad phases must give the same episode (state and every
// contact) and the same pairs.

#include "game/physics/CollisionMgr.h"
#include "tests/support/ScriptedWorld.h"

#include "bench/PairRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Kova;

namespace {

constexpr int EpisodeSteps = 400;
constexpr double NeededSubStepsPerSecond = 800;

// One episode: topped up to `balls` balls in play (one shot every third step
// while fewer are in play), stepped EpisodeSteps times. Both broad phases
// simulate the very same episode.
void RunEpisode(ScriptedWorld& world, std::size_t balls)
{
    int shot = 0;
    for (int step = 0; step < EpisodeSteps; ++step) {
        if (world.Balls().size() < balls && step % 3 == 0) {
            // Fanned out between the walls, never straight down twice.
            world.Fire(-0.6f - static_cast<float>(shot % 17) * 0.12f);
            ++shot;
        }
        world.Step();
    }
}

void RunWorld(benchmark::State& state, ScriptedWorld::BroadPhase broadPhase)
{
    const std::size_t balls = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> level = MakePegFixtureLevel();
    std::int64_t steps = 0;
    std::unique_ptr<ScriptedWorld> held;
    for (auto _ : state) {
        state.PauseTiming();
        held.reset(); // the last episode's world goes outside the timing too
        held = std::make_unique<ScriptedWorld>(broadPhase);
        ScriptedWorld& world = *held;
        world.LoadLevel(level);
        state.ResumeTiming();
        RunEpisode(world, balls);
        steps += EpisodeSteps;
        benchmark::DoNotOptimize(world.StepCount());
    }
    state.counters["substeps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["needed_per_s"] = NeededSubStepsPerSecond;
}

void BM_World_SweepAndPrune(benchmark::State& state)
{
    RunWorld(state, ScriptedWorld::BroadPhase::SweepAndPrune);
}

void BM_World_NaiveBroadPhase(benchmark::State& state)
{
    RunWorld(state, ScriptedWorld::BroadPhase::AllPairs);
}

BENCHMARK(BM_World_SweepAndPrune)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_World_NaiveBroadPhase)->Arg(1)->Arg(8)->Arg(32);

// One drift step and the pairs of the moved objects.
void BM_Pairs_CollisionMgrUpdate(benchmark::State& state)
{
    DriftScene scene(static_cast<int>(state.range(0)), 11);
    for (auto _ : state) {
        scene.Step();
        scene.mMgr.Update();
        benchmark::DoNotOptimize(scene.mMgr.mPairs.size());
    }
}

void BM_Pairs_AllPairsBoxTest(benchmark::State& state)
{
    DriftScene scene(static_cast<int>(state.range(0)), 11);
    const std::vector<PhysObj*> objects = scene.Objects();
    for (auto _ : state) {
        scene.Step();
        const CollisionPairSet pairs = NaivePairs(objects);
        benchmark::DoNotOptimize(pairs.size());
    }
}

BENCHMARK(BM_Pairs_CollisionMgrUpdate)->Arg(500)->Arg(2000);
BENCHMARK(BM_Pairs_AllPairsBoxTest)->Arg(500)->Arg(2000);

Bench::CheckResult SameEpisode()
{
    const std::vector<std::uint8_t> level = MakePegFixtureLevel();
    // One after the other, so that both hand out the same serials.
    ScriptedWorld ours(ScriptedWorld::BroadPhase::SweepAndPrune);
    ours.LoadLevel(level);
    RunEpisode(ours, 32);
    ScriptedWorld reference(ScriptedWorld::BroadPhase::AllPairs);
    reference.LoadLevel(level);
    RunEpisode(reference, 32);
    if (HashContacts(ours.ContactLog()) != HashContacts(reference.ContactLog()))
        return "the contacts differ";
    if (ours.HashHex() != reference.HashHex())
        return "the end states differ";
    std::size_t contacts = 0;
    for (const std::vector<ContactRecord>& step : ours.ContactLog())
        contacts += step.size();
    return contacts > 0 ? Bench::CheckResult() : "the episode had no contact";
}

Bench::CheckResult SamePairs()
{
    DriftScene scene(500, 11);
    const std::vector<PhysObj*> objects = scene.Objects();
    for (int step = 0; step < 20; ++step) {
        scene.Step();
        scene.mMgr.Update();
        const CollisionPairSet naive = NaivePairs(objects);
        const auto same = [](const CollisionPair& a, const CollisionPair& b) {
            return a.first == b.first && a.second == b.second;
        };
        if (!std::equal(scene.mMgr.mPairs.begin(), scene.mMgr.mPairs.end(), naive.begin(), naive.end(), same))
            return "the pairs differ after step " + std::to_string(step + 1);
    }
    return scene.mMgr.mPairs.empty() ? "no pairs" : Bench::CheckResult();
}

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv,
                                {{"BM_World_SweepAndPrune", "BM_World_NaiveBroadPhase"},
                                 {"BM_Pairs_CollisionMgrUpdate", "BM_Pairs_AllPairsBoxTest"}},
                                {{"physics episode", SameEpisode}, {"collision pairs", SamePairs}});
}
