// A page change of the level screen: the next stage's five thumbnails loaded
// into the screen's cache and each brightened once, beside the reference:
// the same five PNG files loaded alone through the same loader. The check
// first makes sure both sides hold the same five pictures (their sizes), and
// that the screen's are brighter than the files.

#include "bench/BenchAppFolders.h"
#include "bench/PairRatios.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "game/app/OrbwrightApp.h"
#include "game/catalogue/StageMgr.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/GameScreenSet.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LevelThumbnail.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

namespace fs = std::filesystem;

// The page the change goes to, from page 0.
constexpr int TargetPage = 1;

std::unique_ptr<OrbwrightApp> gApp;
fs::path gFolder;

void SetUp()
{
    if (gApp)
        return;
    gFolder = Bench::PrepareAppFolders("level-screen-bench");
    gApp = std::make_unique<OrbwrightApp>(std::make_unique<GameScreenSet>());
    gApp->Init();
    gApp->LoadingThreadBody();
    gApp->loading.loadingComplete = true;
    gApp->SetGameMode(GameModeQuickPlay);
}

void TearDown()
{
    gApp.reset();
    std::error_code error;
    fs::remove_all(gFolder, error);
}

std::vector<std::string> TargetLevels()
{
    std::vector<std::string> names;
    if (const StageInfo* stage = gApp->GetStageMgr()->GetStage(TargetPage))
        for (const RefPtr<LevelInfo>& level : stage->mLevels)
            names.push_back(level->mFile);
    return names;
}

// A screen on page 0, so that the next page's thumbnails are not cached yet.
std::unique_ptr<LevelScreen> FreshScreen()
{
    gApp->GetProfile()->SetLevelScreenPage(0);
    return std::make_unique<LevelScreen>(*gApp);
}

void BM_ours_PageChange(benchmark::State& state)
{
    SetUp();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<LevelScreen> screen = FreshScreen();
        state.ResumeTiming();
        screen->ButtonClicked(LevelScreen::NextId);
        benchmark::DoNotOptimize(screen->GetSlot(0).thumbnail);
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ours_PageChange)->Unit(benchmark::kMillisecond);

void BM_reference_PageChange(benchmark::State& state)
{
    SetUp();
    const std::vector<std::string> levels = TargetLevels();
    for (auto _ : state) {
        for (const std::string& level : levels) {
            std::unique_ptr<DDImage> image = gApp->GetImage(LevelThumbnailPath(level), true);
            benchmark::DoNotOptimize(image.get());
        }
    }
}
BENCHMARK(BM_reference_PageChange)->Unit(benchmark::kMillisecond);

Bench::PairCheck SameThumbnails()
{
    return {"page change thumbnails", [] {
                SetUp();
                const std::vector<std::string> levels = TargetLevels();
                if (levels.size() != 5)
                    return Bench::CheckResult("the stage has " + std::to_string(levels.size()) + " levels");
                std::unique_ptr<LevelScreen> screen = FreshScreen();
                screen->ButtonClicked(LevelScreen::NextId);
                if (screen->GetPage() != TargetPage)
                    return Bench::CheckResult("the screen did not change its page");
                for (int slot = 0; slot < 5; ++slot) {
                    const auto* shown = dynamic_cast<const DDImage*>(screen->GetSlot(slot).thumbnail);
                    std::unique_ptr<DDImage> file =
                        gApp->GetImage(LevelThumbnailPath(levels[static_cast<std::size_t>(slot)]), true);
                    if (shown == nullptr || !file)
                        return Bench::CheckResult("no picture for " + levels[static_cast<std::size_t>(slot)]);
                    if (shown->GetWidth() != file->GetWidth() || shown->GetHeight() != file->GetHeight())
                        return Bench::CheckResult("the sizes of " + levels[static_cast<std::size_t>(slot)] + " differ");
                    const std::uint32_t lit = const_cast<DDImage*>(shown)->GetBits()[0] & 0xFFu;
                    const std::uint32_t plain = file->GetBits()[0] & 0xFFu;
                    if (plain > 0 && plain < 255 && lit <= plain)
                        return Bench::CheckResult("the screen's " + levels[static_cast<std::size_t>(slot)] +
                                                  " is not brightened");
                }
                return Bench::CheckResult();
            }};
}

} // namespace

int main(int argc, char** argv)
{
    const int result = Bench::RunWithRatios(argc, argv, {{"BM_ours_", "BM_reference_"}}, {SameThumbnails()});
    TearDown();
    return result;
}
