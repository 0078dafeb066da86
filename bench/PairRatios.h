#pragma once
// A benchmark main for pairs: each of our benchmarks beside a reference that
// does the same work. Pairs are named by prefixes: every run called ours +
// rest is paired with the run called reference + rest.
//
// Before anything is timed, each pair's check makes both sides' results once
// and compares them (exactly, or within the tolerance the check states); a
// pair whose results differ fails the program. After the runs each pair prints
// one ratio: the reference's time over ours (above 1: ours is faster), from
// the medians of the repetitions, beside its goal where it has one. Unless
// the command line says otherwise, every benchmark runs five repetitions,
// interleaved at random, so that both sides of a pair see the same load on a
// busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Bench {

// A goal is the least ratio a pair must reach (0: none). `goals` names the
// pairs of the prefix by the rest of their name, first match wins; the others
// take `goal`.
struct PairPrefix {
    std::string ours;
    std::string reference;
    double goal = 0;
    std::vector<std::pair<std::string, double>> goals = {};

    double GoalOf(const std::string& rest) const
    {
        for (const auto& [start, named] : goals)
            if (rest.compare(0, start.size(), start) == 0)
                return named;
        return goal;
    }
};

// Empty when both sides agree, else what differs.
using CheckResult = std::string;

struct PairCheck {
    std::string name;
    std::function<CheckResult()> check;
};

class PairRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            // Manual and real-time runs are compared by the time they chose.
            const double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            const double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = PlainName(run);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    mMedians[name] = seconds;
            } else {
                mSamples[name].push_back(seconds);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of a run: its median, or the median of its repetitions.
    bool Seconds(const std::string& name, double& seconds) const
    {
        if (const auto it = mMedians.find(name); it != mMedians.end()) {
            seconds = it->second;
            return true;
        }
        const auto it = mSamples.find(name);
        if (it == mSamples.end() || it->second.empty())
            return false;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        seconds = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        return true;
    }

    void PrintRatios(const std::vector<PairPrefix>& pairs) const
    {
        std::vector<std::string> names;
        for (const auto& [name, seconds] : mMedians)
            names.push_back(name);
        for (const auto& [name, samples] : mSamples)
            if (!mMedians.count(name))
                names.push_back(name);
        bool header = false;
        for (const PairPrefix& pair : pairs)
            for (const std::string& name : names) {
                if (name.compare(0, pair.ours.size(), pair.ours) != 0)
                    continue;
                const std::string rest = name.substr(pair.ours.size());
                double ours = 0, reference = 0;
                if (!Seconds(name, ours) || !Seconds(pair.reference + rest, reference) || ours <= 0)
                    continue;
                if (!header) {
                    std::printf("\n%-74s %12s %12s %8s  %s\n", "pair (ours / reference), medians", "ours", "reference",
                                "ref/ours", "goal");
                    header = true;
                }
                const double ratio = reference / ours;
                const double goal = pair.GoalOf(rest);
                std::string verdict;
                if (goal > 0) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%5.2f %s", goal, ratio >= goal ? "met" : "MISSED");
                    verdict = text;
                }
                std::printf("%-74s %10.2f us %10.2f us %8.2f  %s\n", (name + " / " + pair.reference + rest).c_str(),
                            ours * 1e6, reference * 1e6, ratio, verdict.c_str());
            }
    }

private:
    // The run's name without the time-type suffix, so that a manual-time run
    // pairs with its reference by the name it was registered under.
    static std::string PlainName(const Run& run)
    {
        benchmark::BenchmarkName name = run.run_name;
        name.time_type.clear();
        name.repetitions.clear();
        name.threads.clear();
        std::string text = name.str();
        return text;
    }

    std::map<std::string, double> mMedians;
    std::map<std::string, std::vector<double>> mSamples;
};

// Runs every check; false (after printing what differs) when one fails.
inline bool RunPairChecks(const std::vector<PairCheck>& checks)
{
    bool allSame = true;
    for (const PairCheck& check : checks) {
        const CheckResult difference = check.check();
        if (difference.empty()) {
            std::printf("pair check %s: results agree\n", check.name.c_str());
            continue;
        }
        std::printf("pair check %s: FAILED: %s\n", check.name.c_str(), difference.c_str());
        allSame = false;
    }
    std::fflush(stdout);
    return allSame;
}

// `after`, when given, reads the runs' times once the ratios are printed (goals, extra lines).
inline int RunWithRatios(int argc, char** argv, const std::vector<PairPrefix>& pairs,
                         const std::vector<PairCheck>& checks,
                         const std::function<void(const PairRatioReporter&)>& after = {})
{
    // Defaults the command line may override: repetitions, interleaved, shown as aggregates.
    std::vector<char*> args(argv, argv + argc);
    const auto given = [&](const char* flag) {
        return std::any_of(args.begin() + 1, args.end(),
                           [flag](const char* arg) { return std::strncmp(arg, flag, std::strlen(flag)) == 0; });
    };
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    // A single repetition has no aggregates to show: its runs are shown instead.
    const bool repeated = !given("--benchmark_repetitions");
    if (repeated)
        args.insert(args.begin() + 1, repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        args.insert(args.begin() + 1, interleave);
    if (repeated && !given("--benchmark_display_aggregates_only") && !given("--benchmark_report_aggregates_only"))
        args.insert(args.begin() + 1, aggregates);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    if (!RunPairChecks(checks))
        return 1;
    PairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios(pairs);
    if (after)
        after(reporter);
    return 0;
}

} // namespace Kova::Bench
