// What start-up waits for: the "Init" and "Load" groups of the generated
// content in data/, loaded through the application's resource manager
// (images decoded, the image fonts built, the sound decoded), beside the
// reference: reading the same files' bytes alone. The run ends with the ratio
// of the two.

#include "framework/app/KovaAppBase.h"
#include "framework/resman/ResourceManager.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace Kova;

namespace {

namespace fs = std::filesystem;

class BenchApp : public KovaAppBase {
public:
    BenchApp()
    {
        product.productName = "StartupContentBench";
        product.registryKey = "TestMaker\\StartupContentBench";
        screen.width = 800;
        screen.height = 600;
    }
    bool ChangeDirHook(const std::string&) override { return true; }
};

fs::path gSettings;
BenchApp* gApp = nullptr;
std::map<std::string, double> gSeconds;

void TearDown()
{
    delete gApp;
    gApp = nullptr;
    std::error_code ec;
    fs::remove_all(gSettings, ec);
}

// The application, started headless in the repository's data folder with its
// settings in a temporary folder.
void SetUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string pattern = (fs::temp_directory_path() / "kova-startbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        gSettings = pattern;
        setenv("XDG_CONFIG_HOME", (gSettings / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (gSettings / "share").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", gSettings.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fs::current_path(fs::path(KOVA_SOURCE_DIR) / "data");
        // The benchmark's own arguments are not the application's.
        static const std::string commandLine = "startup-content-bench";
        Platform::SetCommandLineForTesting(&commandLine);
        // The music libraries the application loads are built beside the benchmarks.
        Platform::SetLibraryFolder(Platform::ProgramFolder() + "/../modules");
        std::atexit(TearDown);
        gApp = new BenchApp();
        gApp->Init();
        gApp->LoadResourceManifest();
    });
}

// The files the two groups name: their images, the Init group's sound and
// its image fonts' descriptions and layers.
std::vector<std::string> GroupFiles()
{
    std::vector<std::string> files;
    for (const char* folder : {"images/init", "images/load"})
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().string());
    files.push_back("sounds/moonlight.wav");
    for (const auto& entry : fs::directory_iterator("fonts"))
        if (entry.path().filename().string().rfind("overload16outline", 0) == 0)
            files.push_back(entry.path().string());
    return files;
}

void BM_LoadStartGroups(benchmark::State& state)
{
    SetUp();
    ResourceManager& manager = *gApp->resourceManager;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = manager.LoadGroupNow("Init") && manager.LoadGroupNow("Load");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded) {
            state.SkipWithError(manager.GetErrorText().c_str());
            break;
        }
        state.PauseTiming();
        manager.DeleteResources("Init");
        manager.DeleteResources("Load");
        gApp->CleanSharedImages();
        state.ResumeTiming();
    }
    if (state.iterations() > 0)
        gSeconds["groups"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadStartGroups)->Unit(benchmark::kMillisecond);

void BM_ReadBytesAlone(benchmark::State& state)
{
    SetUp();
    const std::vector<std::string> files = GroupFiles();
    std::vector<char> bytes;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            bytes.resize(static_cast<std::size_t>(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        gSeconds["bytes"] = seconds / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(files.size()) + " files");
}
BENCHMARK(BM_ReadBytesAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto groups = gSeconds.find("groups");
    const auto bytes = gSeconds.find("bytes");
    if (groups != gSeconds.end() && bytes != gSeconds.end() && bytes->second > 0)
        std::printf("Init and Load groups loaded / their files' bytes read alone: %.1f\n",
                    groups->second / bytes->second);
    return 0;
}
