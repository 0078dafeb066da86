// One software frame of the credits once the room is bright: the room, two
// full-size pages crossing the LED sign (one sliding in, one sliding out),
// the doodle grid, the light, the trophy on its pedestal, some fifty pieces
// of confetti turned and scaled, and the screen's frame; beside the
// reference, the room's picture alone blitted over the same 800 by 600
// frame. The check first makes sure that both frames show the room where
// nothing lies over it and that the credits' frame shows the pages' dots.
// The goal is a frame within 2 ms; the time is printed at the end.

#include "bench/BenchAppFolders.h"
#include "bench/PairRatios.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/ImageMgr.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/GameScreenSet.h"
#include "game/screens/LedPageReader.h"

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
std::unique_ptr<CreditsScreen> gScreen;
fs::path gFolder;
double gOursSeconds = 0;

// Where the frame shows the room whatever the screen draws: the floor right of the pedestal.
constexpr int RoomX = 300;
constexpr int RoomY = 590;

void TearDown()
{
    gScreen.reset();
    delete gApp;
    gApp = nullptr;
    std::error_code error;
    fs::remove_all(gFolder, error);
    if (gOursSeconds > 0)
        std::printf("credits frame: %.3f ms (goal: within 2 ms)\n", gOursSeconds * 1000.0);
}

void SetUp()
{
    if (gApp != nullptr)
        return;
    gFolder = Bench::PrepareAppFolders("credits-bench");
    gApp = new OrbwrightApp(std::make_unique<GameScreenSet>());
    gApp->Init();
    gApp->LoadingThreadBody();
    gApp->loading.loadingComplete = true;

    gScreen = std::make_unique<CreditsScreen>(*gApp, CreditsScreen::TrophyAdventure, 0);
    gScreen->SeedRandom(11);
    while (!gScreen->IsRoomBright())
        gScreen->Update();
    // Long enough for the confetti to fill the screen.
    for (int i = 0; i < 700; ++i)
        gScreen->Update();

    // Two full-size pages halfway across the sign.
    LedPageEngine& engine = gScreen->GetEngine();
    engine.Reset();
    LedPageContext context;
    context.trophy = CreditsScreen::TrophyAdventure;
    context.findImage = [](const std::string& name) { return gApp->GetImageMgr()->GetImage(name, nullptr, true); };
    LedPageReader reader(context);
    reader.ReadPages({{"font=arcade", "color=FFD040", "blank=20", "Brisko", "font=mini7", "color=FFFFFF",
                       "the credits", "transInX=fromRight"},
                      {"imageOnly=images/credits/credits_stars", "transInX=toLeft"}},
                     engine);
    for (int i = 0; i < 50; ++i)
        engine.Update();
    if (engine.GetActions().size() != 2 || engine.GetActions()[0].x.done || engine.GetActions()[1].x.done)
        std::abort();
}

void DrawOurs(MemoryImage& frame)
{
    Graphics g(&frame);
    gScreen->Draw(g);
}

void DrawReference(MemoryImage& frame)
{
    Graphics g(&frame);
    g.DrawImage(Res::IMAGE_CREDITS_ROOM, 0, 0);
}

void BM_ours_CreditsFrame(benchmark::State& state)
{
    SetUp();
    const ScopedDrawing3D software(false);
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DrawOurs(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        gOursSeconds = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ours_CreditsFrame)->Unit(benchmark::kMillisecond);

void BM_reference_CreditsFrame(benchmark::State& state)
{
    SetUp();
    const ScopedDrawing3D software(false);
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state)
        DrawReference(frame);
}
BENCHMARK(BM_reference_CreditsFrame)->Unit(benchmark::kMillisecond);

Bench::PairCheck SameRoom()
{
    return {"credits frame over its room", [] {
                SetUp();
                const ScopedDrawing3D software(false);
                MemoryImage ours;
                ours.CreateBlank(800, 600);
                DrawOurs(ours);
                MemoryImage reference;
                reference.CreateBlank(800, 600);
                DrawReference(reference);
                const auto at = [](MemoryImage& image, int x, int y) { return image.GetBits()[y * 800 + x]; };
                if ((at(ours, RoomX, RoomY) & 0xFFFFFF) != (at(reference, RoomX, RoomY) & 0xFFFFFF))
                    return Bench::CheckResult("the frames differ on the room's floor");
                // The pages' dots: sign pixels on the dot grid that are not the room's.
                int dots = 0;
                for (int y = CreditsScreen::SignY; y < CreditsScreen::SignY + CreditsScreen::SignHeight; y += 4)
                    for (int x = 320; x < 720; x += 4)
                        dots += at(ours, x, y) != at(reference, x, y);
                if (dots < 100)
                    return Bench::CheckResult("the sign shows " + std::to_string(dots) + " lit dots");
                return Bench::CheckResult();
            }};
}

} // namespace

// The application goes before the program's statics do: images it frees at
// its end belong to them.
int main(int argc, char** argv)
{
    const int result =
        Bench::RunWithRatios(argc, argv, {{"BM_ours_", "BM_reference_"}}, {SameRoom()});
    TearDown();
    return result;
}
