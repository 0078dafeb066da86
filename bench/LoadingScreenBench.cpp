// One software frame of the loading screen's night from its two composed
// images (the night with moon, logo and stars) beside one frame of the same
// night drawn live, layer by layer, as the 3D path does: the composed images
// are what keeps a display without 3D at its frame rate. Each side's screen
// is run on to its state first; the ratio (live over composed) is printed at
// the end.

#include "framework/core/PathUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/OrbwrightApp.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/GameScreenSet.h"
#include "game/screens/LoadingScreen.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include "bench/BenchAppFolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Kova;

namespace {

namespace fs = std::filesystem;

OrbwrightApp* gApp = nullptr;
std::unique_ptr<LoadingScreen> gComposed;
std::unique_ptr<LoadingScreen> gLive;
fs::path gFolder;
double gComposedSeconds = 0;
double gLiveSeconds = 0;

void TearDown()
{
    // The screens give back the start-up group's images, which the application owns.
    gComposed.reset();
    gLive.reset();
    delete gApp;
    gApp = nullptr;
    std::error_code error;
    fs::remove_all(gFolder, error);
    if (gComposedSeconds > 0 && gLiveSeconds > 0)
        std::printf("loading night: composed images %.3f ms, live scene %.3f ms a frame (ratio %.2f)\n",
                    gComposedSeconds * 1000.0, gLiveSeconds * 1000.0, gLiveSeconds / gComposedSeconds);
}

// A screen run to the update, where it must show the state.
std::unique_ptr<LoadingScreen> RunTo(bool live, LoadingState state)
{
    // Both nights well on: the moon up, the logo down, the word fading in.
    constexpr int Update = 1000;
    auto screen = std::make_unique<LoadingScreen>(*gApp, live);
    screen->Resize(0, 0, 800, 600);
    while (screen->GetScene().GetUpdate() < Update)
        screen->Update();
    if (screen->GetScene().GetState() != state)
        std::abort();
    return screen;
}

void SetUp()
{
    if (gApp != nullptr)
        return;
    gFolder = Bench::PrepareAppFolders("loading-screen-bench");
    gApp = new OrbwrightApp(std::make_unique<GameScreenSet>());
    gApp->Init();
    gApp->LoadingThreadBody();
    gApp->loading.loadingComplete = true;
    gComposed = RunTo(false, LoadingState::Night);
    gLive = RunTo(true, LoadingState::Live);
}

double DrawFrames(benchmark::State& state, LoadingScreen& screen)
{
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Graphics g(&frame);
        screen.Draw(g);
        screen.DrawOverlay(g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
}

void BM_LoadingComposedNight(benchmark::State& state)
{
    SetUp();
    gComposedSeconds = DrawFrames(state, *gComposed);
}
BENCHMARK(BM_LoadingComposedNight)->Unit(benchmark::kMillisecond);

void BM_LoadingLiveNight(benchmark::State& state)
{
    SetUp();
    gLiveSeconds = DrawFrames(state, *gLive);
}
BENCHMARK(BM_LoadingLiveNight)->Unit(benchmark::kMillisecond);

} // namespace

// The application goes before the program's statics do: images it frees at
// its end belong to them.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TearDown();
    return 0;
}
