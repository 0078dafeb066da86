#pragma once
// The pair an effects benchmark measures: one tick of a scene's effects
// updated and drawn, beside replaying the blits that drawing asked for on the
// same destination. A scene gives Reset (the same effects every time, from
// seeded generators), Draw (every layer onto an image) and its `effects`.

#include "bench/FrameRecorder.h"
#include "bench/PairRatios.h"
#include "framework/graphics/MemoryImage.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/EffectMgr.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace Kova::Bench {

// Arg 0 of the benchmark picks the path: 0 software, 1 the 3D path.
template <class Scene>
void UpdateAndDrawEffects(benchmark::State& state)
{
    const ScopedDrawing3D path(state.range(0) != 0);
    Scene scene;
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        scene.effects->Update(false);
        scene.Draw(frame);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    state.counters["effects"] = static_cast<double>(scene.effects->CountEffects());
}

// The blits of one drawing after the update, as the effects ask for them. The
// drawing-only generator starts alike for every drawing, so that jitters and
// flickers are the same on both sides.
template <class Scene>
std::unique_ptr<FrameRecorder> RecordEffectsFrame(Scene& scene)
{
    scene.Reset();
    scene.effects->Update(false);
    auto recorder = std::make_unique<FrameRecorder>();
    GetDrawRandom().Seed(1);
    scene.Draw(*recorder);
    return recorder;
}

template <class Scene>
void ReplayEffectsFrame(benchmark::State& state)
{
    const ScopedDrawing3D path(state.range(0) != 0);
    Scene scene;
    const std::unique_ptr<FrameRecorder> recorder = RecordEffectsFrame(scene);
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        recorder->Replay(frame);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    state.counters["primitives"] = static_cast<double>(recorder->primitives.size());
}

// Both sides draw the same pixels. Ours draws first: the recording points at
// images the effects own (a ray's stretched copy), alive until the next Reset.
template <class Scene>
CheckResult SameEffectsFrame(bool in3D)
{
    const ScopedDrawing3D path(in3D);
    Scene scene;
    MemoryImage ours;
    ours.CreateBlank(800, 600);
    scene.Reset();
    scene.effects->Update(false);
    GetDrawRandom().Seed(1);
    scene.Draw(ours);
    const std::unique_ptr<FrameRecorder> recorder = RecordEffectsFrame(scene);
    return CompareWithReplay(ours, *recorder);
}

} // namespace Kova::Bench
