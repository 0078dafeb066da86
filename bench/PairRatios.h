#pragma once
// A benchmark main that prints, after the runs, each of our benchmarks beside
// its reference as a speed ratio: the reference's CPU time per iteration over
// ours (above 1: ours is faster). With --benchmark_repetitions the medians are
// compared. Pairs are named by prefixes: every run called ours + rest is
// paired with the run called reference + rest.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Bench {

struct PairPrefix {
    std::string ours;
    std::string reference;
};

class PairRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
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
                    std::printf("\n%-74s %12s %12s %8s\n", "pair (ours / reference)", "ours", "reference",
                                "speed");
                    header = true;
                }
                std::printf("%-74s %10.2f us %10.2f us %7.2fx\n", (name + " / " + pair.reference + rest).c_str(),
                            ours * 1e6, reference * 1e6, reference / ours);
            }
    }

private:
    std::map<std::string, double> mMedians;
    std::map<std::string, std::vector<double>> mSamples;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<PairPrefix>& pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios(pairs);
    return 0;
}

} // namespace Kova::Bench
