// The speed of a start as the player sees it: BriskoVelmar started with
// KOVA_BENCH_START=1 on a copy of the game's content runs to the first
// presented frame of its main menu (its loading screen hands over the moment
// loading ends) and prints the time since its process started; beside it the
// least SDL program that opens an 800 by 600 window and presents once. Ten
// warm starts of each (after one start that warms the caches), on a virtual X
// display; the run ends with each one's median and maximum and their ratio
// beside its goal (the game's warm start at most 1.4 times the reference's).
// A short run (--benchmark_min_time below 0.1) starts each twice.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* UnderXvfbMarker = "KOVA_STARTUP_BENCH_XVFB";
int gStarts = 10;
fs::path gRoot;
std::map<std::string, std::vector<double>> gSamples;

fs::path BuildFolder()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the program in the folder with its output in a file; the milliseconds
// it printed, or a negative number when it printed none.
double TimedStart(const fs::path& program, const fs::path& folder, const std::vector<std::string>& environment)
{
    const fs::path log = gRoot / "start.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.emplace_back(*entry);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    std::smatch match;
    const std::string output = ReadFile(log);
    static const std::regex line("Start-up: ([0-9.]+) ms");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::regex_search(output, match, line)) {
        std::fprintf(stderr, "%s did not report its start:\n%s\n", path.c_str(), output.c_str());
        return -1;
    }
    return std::stod(match[1]);
}

void RunStarts(benchmark::State& state, const std::string& name, const fs::path& program, const fs::path& folder,
               const std::vector<std::string>& environment)
{
    for (auto _ : state) {
        // The first start fills the caches; the others are timed.
        if (TimedStart(program, folder, environment) < 0) {
            state.SkipWithError("the program did not report its start");
            return;
        }
        std::vector<double>& samples = gSamples[name];
        for (int i = 0; i < gStarts; ++i) {
            const double ms = TimedStart(program, folder, environment);
            if (ms < 0) {
                state.SkipWithError("the program did not report its start");
                return;
            }
            samples.push_back(ms);
        }
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                                : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["max_ms"] = sorted.back();
    }
}

void BM_GameToMainMenu(benchmark::State& state)
{
    const fs::path content = gRoot / "content";
    RunStarts(state, "game", BuildFolder() / "BriskoVelmar", content,
              {"KOVA_BENCH_START=1", "XDG_CONFIG_HOME=" + (gRoot / "config").string(),
               "XDG_DATA_HOME=" + (gRoot / "share").string(), "XDG_RUNTIME_DIR=" + (gRoot / "runtime").string()});
}
BENCHMARK(BM_GameToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReferenceWindow(benchmark::State& state)
{
    RunStarts(state, "reference", BuildFolder() / "bench" / "startup_reference_window", gRoot, {});
}
BENCHMARK(BM_ReferenceWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

bool ShortRun(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0)
            return std::atof(argv[i] + 21) < 0.1;
    return false;
}

// The starts need a display: without one the benchmark runs itself again on a virtual one.
int RunOnVirtualDisplay(char** argv)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        std::printf("xvfb-run is not installed: no start-up measurement\n");
        return 0;
    }
    setenv(UnderXvfbMarker, "1", 1);
    std::vector<const char*> command = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"};
    for (char** argument = argv; *argument != nullptr; ++argument)
        command.push_back(*argument);
    command.push_back(nullptr);
    execvp("xvfb-run", const_cast<char* const*>(command.data()));
    std::perror("xvfb-run");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv(UnderXvfbMarker) == nullptr)
        return RunOnVirtualDisplay(argv);
    if (ShortRun(argc, argv))
        gStarts = 2;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    char pattern[] = "/tmp/kova-startup-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    gRoot = pattern;
    for (const char* folder : {"config", "share", "runtime"})
        fs::create_directories(gRoot / folder);
    fs::permissions(gRoot / "runtime", fs::perms::owner_all);
    fs::copy(fs::path(KOVA_SOURCE_DIR) / "data", gRoot / "content", fs::copy_options::recursive);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-36s %10s %10s\n", "start to first frame", "median ms", "max ms");
    std::map<std::string, double> medians;
    for (const char* name : {"game", "reference"}) {
        std::vector<double> sorted = gSamples[name];
        if (sorted.empty())
            continue;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                                : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
        medians[name] = median;
        std::printf("%-36s %10.1f %10.1f\n",
                    std::string(name) == "game" ? "BriskoVelmar to its main menu" : "SDL window presented once",
                    median, sorted.back());
    }
    // The warm start's goal: at most 1.4 times the reference's.
    constexpr double Goal = 1.0 / 1.4;
    if (medians.count("game") && medians.count("reference") && medians["game"] > 0) {
        const double ratio = medians["reference"] / medians["game"];
        std::printf("speed (reference / ours): %.3f  goal %.3f (at most 1.4x the reference's start) %s\n", ratio, Goal,
                    ratio >= Goal ? "met" : "MISSED");
    }
    std::error_code error;
    fs::remove_all(gRoot, error);
    return 0;
}
