// A change of screen, from the click to the first drawn frame of the new
// screen: each show routine (main menu to the level screen, to the options
// dialog, back to the main menu), then the mover's step and one frame drawn
// in software, beside the reference: one plain frame of the old screen
// (the same update step and draw without the switch). The goal is one frame
// (16 ms), with the slide's first step on the next update; each pair's ratio
// is printed at the end.
//
// Beside them, one software frame of the settled main menu (the lounge's room,
// fire light, ten stretched flames, the decals, the host's bubble, the frame
// and the buttons) against the least such a frame must do, blitting the room's
// picture alone; its goal is 2 ms.

#include "framework/core/PathUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameScreens.h"
#include "game/app/OrbwrightApp.h"
#include "game/board/WidgetMover.h"
#include "game/content/ResourceIds.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/GameScreenSet.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace Kova;

namespace {

namespace fs = std::filesystem;

OrbwrightApp* gApp = nullptr;
fs::path gFolder;
std::map<std::string, double> gSeconds;
constexpr double MenuFrameGoalSeconds = 0.002;

void TearDown()
{
    delete gApp;
    gApp = nullptr;
    std::error_code error;
    fs::remove_all(gFolder, error);
    const double plain = gSeconds["plain"];
    for (const auto& [name, seconds] : gSeconds) {
        if (name == "plain" || name == "menu frame" || name == "room blit" || plain <= 0)
            continue;
        std::printf("%s: %.3f ms from the click to the new screen's first frame (%.2f plain frames, %.0f%% of "
                    "16 ms)\n",
                    name.c_str(), seconds * 1000.0, seconds / plain, seconds * 1000.0 / 16.0 * 100.0);
    }
    const double menu = gSeconds["menu frame"];
    const double room = gSeconds["room blit"];
    if (menu > 0 && room > 0)
        std::printf("menu frame: %.3f ms, %.2f room blits, %.0f%% of the 2 ms goal\n", menu * 1000.0, menu / room,
                    menu / MenuFrameGoalSeconds * 100.0);
}

void SetUp()
{
    if (gApp != nullptr)
        return;
    std::string pattern = (fs::temp_directory_path() / "kova-screenbench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    gFolder = pattern;
    setenv("XDG_CONFIG_HOME", (gFolder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gFolder / "share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", gFolder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The application may write beside its content: a copy of it.
    fs::copy(fs::path(KOVA_SOURCE_DIR) / "data", gFolder / "content", fs::copy_options::recursive);
    fs::current_path(gFolder / "content");
    static const std::string commandLine = "screen-switch-bench";
    Platform::SetCommandLineForTesting(&commandLine);
    Platform::SetLibraryFolder(Platform::ProgramFolder() + "/../modules");
    // A player, so that the menu asks for no name.
    SetAppDataFolder((gFolder / "share/Quorin Games/BriskoVelmar/").string());
    {
        ProfileMgr profiles;
        profiles.AddProfile("Bench")->Save();
        profiles.Save();
    }
    gApp = new OrbwrightApp(std::make_unique<GameScreenSet>());
    gApp->Init();
    gApp->LoadingThreadBody();
    gApp->loading.loadingComplete = true;
    gApp->ShowMainMenu();
}

// One update of the slides and one frame drawn into a picture of the window.
void UpdateAndDraw(MemoryImage& frame)
{
    gApp->GetWidgetMover()->Update();
    gApp->DeleteQueuedWidgets();
    gApp->widgetManager->MarkAllDirty();
    Graphics g(&frame);
    gApp->widgetManager->DrawToImage(g);
}

template <class Switch>
void MeasureSwitch(benchmark::State& state, const std::string& name, Switch&& show)
{
    SetUp();
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    double seconds = 0;
    for (auto _ : state) {
        // From a settled main menu each time.
        state.PauseTiming();
        gApp->ShowMainMenu();
        for (int i = 0; i < 25; ++i)
            UpdateAndDraw(frame);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        show();
        UpdateAndDraw(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        gSeconds[name] = seconds / static_cast<double>(state.iterations());
}

void BM_PlainFrame(benchmark::State& state)
{
    SetUp();
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    gApp->ShowMainMenu();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        UpdateAndDraw(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        gSeconds["plain"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);

void BM_MenuToLevelScreen(benchmark::State& state)
{
    MeasureSwitch(state, "menu to level screen", [] { gApp->ShowLevelScreen(); });
}
BENCHMARK(BM_MenuToLevelScreen)->Unit(benchmark::kMillisecond);

void BM_MenuToOptions(benchmark::State& state)
{
    MeasureSwitch(state, "menu to options", [] { gApp->ShowOptionsDialog(); });
}
BENCHMARK(BM_MenuToOptions)->Unit(benchmark::kMillisecond);

void BM_LevelScreenBackToMenu(benchmark::State& state)
{
    MeasureSwitch(state, "level screen back to menu", [] {
        gApp->ShowLevelScreen();
        gApp->ShowMainMenu();
    });
}
BENCHMARK(BM_LevelScreenBackToMenu)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state)
{
    SetUp();
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    gApp->ShowMainMenu();
    // The slide over and the greeting up.
    for (int i = 0; i < 200; ++i)
        UpdateAndDraw(frame);
    double seconds = 0;
    for (auto _ : state) {
        // An update moves the flicker on, so that each frame draws new flames; it is not timed.
        state.PauseTiming();
        gApp->widgetManager->UpdateFrame();
        gApp->widgetManager->MarkAllDirty();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Graphics g(&frame);
        gApp->widgetManager->DrawToImage(g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        gSeconds["menu frame"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_RoomBlit(benchmark::State& state)
{
    SetUp();
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Graphics g(&frame);
        g.DrawImage(Res::IMAGE_MM_BACKGROUND, 0, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(frame.GetBits());
    }
    if (state.iterations() > 0)
        gSeconds["room blit"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoomBlit)->Unit(benchmark::kMillisecond);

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
