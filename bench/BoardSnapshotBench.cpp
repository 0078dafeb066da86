// Capturing a replay snapshot of the 100-peg fixture level in play on a
// match with no board (the whole state stream written) beside the reference: copying the same bytes
// into a fresh buffer. Before the timing a capture must give the bytes the
// reference copies.

#include "framework/app/KovaAppBase.h"
#include "framework/resources/DataSync.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchDriver.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "tests/support/ScriptedWorld.h"

#include "bench/PairRatios.h"
#include "tests/support/PlainBoardHost.h"
#include "tests/support/RulesTestSeam.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Kova;

namespace {

class BenchApp : public KovaAppBase {
public:
    BenchApp()
    {
        product.productName = "BoardSnapshotBench";
        product.registryKey = "Bench\\BoardSnapshotBench";
    }
    void Redraw(const Rect*) override {}
};

// The fixture level with two balls in play after a few sub-steps.
struct Scene {
    BenchApp app;
    Test::PlainBoardHost host;
    std::unique_ptr<MatchDriver> driver;

    Scene()
    {
        driver = std::make_unique<MatchDriver>(host);
        Match& match = driver->GetMatch();
        const std::vector<std::uint8_t> level = MakePegFixtureLevel();
        for (const RefPtr<PhysObj>& object : ReadLevelBytes(level.data(), level.size()))
            match.AppendObject(object.Get());
        for (const float angle : {-1.7f, -1.5f}) {
            match.LoadBallIntoGun(false);
            match.GetWorld().GetGun()->SetAimAngle(angle, true);
            RefPtr<Ball> ball = match.GetWorld().GetGun()->FireBall();
            match.AppendObject(ball.Get());
        }
        RulesTestSeam::FlowOf(match.GetRules()).mState = RulesBallInPlay;
        for (int i = 0; i < 60; ++i)
            match.StepPhysics(false);
    }
    std::unique_ptr<DataWriter> Capture() { return driver->GetMatch().CaptureSnapshot(); }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_Snapshot_Capture(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::unique_ptr<DataWriter> snapshot = scene.Capture();
        bytes = snapshot->GetDataLength();
        benchmark::DoNotOptimize(snapshot->GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_Reference_Capture(benchmark::State& state)
{
    Scene& scene = GetScene();
    const std::unique_ptr<DataWriter> snapshot = scene.Capture();
    const std::vector<std::uint8_t> source(snapshot->GetData(), snapshot->GetData() + snapshot->GetDataLength());
    for (auto _ : state) {
        const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[source.size()]);
        std::memcpy(copy.get(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
}

BENCHMARK(BM_Snapshot_Capture);
BENCHMARK(BM_Reference_Capture);

Bench::CheckResult SameBytes()
{
    Scene& scene = GetScene();
    const std::unique_ptr<DataWriter> first = scene.Capture();
    const std::unique_ptr<DataWriter> second = scene.Capture();
    if (first->GetDataLength() == 0)
        return "the snapshot is empty";
    if (first->GetDataLength() != second->GetDataLength() ||
        std::memcmp(first->GetData(), second->GetData(), first->GetDataLength()) != 0)
        return "two captures of one state differ";
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_Snapshot_", "BM_Reference_"}}, {{"snapshot bytes", SameBytes}});
}
