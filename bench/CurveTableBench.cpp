// Building the sample table of a curve string: the most points a string may
// give and a usual ten-point curve, each beside a floor: filling the 8192
// samples alone (linear steps between the same points, no spline). The floor
// draws another curve, so it is no pair: no ratio is printed.

#include "game/content/CurveValue.h"

#include "bench/PairRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kova;

namespace {

// Points alternating low and high, evenly spread over the table.
std::vector<CurveTable::Point> MakePoints(int count)
{
    std::vector<CurveTable::Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<float>(i) / static_cast<float>(count - 1), i % 2 == 0 ? 0.1f : 0.9f, 0.0f});
    return points;
}

// The reference: every sample written once, by straight lines between the points.
void FillSamples(std::vector<float>& samples, const std::vector<CurveTable::Point>& points)
{
    const int last = static_cast<int>(samples.size()) - 1;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const int lo = static_cast<int>(points[k - 1].x * static_cast<float>(last) + 0.5f);
        const int hi = static_cast<int>(points[k].x * static_cast<float>(last) + 0.5f);
        for (int i = lo; i <= hi; ++i)
            samples[static_cast<std::size_t>(i)] =
                points[k - 1].y + (points[k].y - points[k - 1].y) * static_cast<float>(i - lo) /
                                      static_cast<float>(std::max(hi - lo, 1));
    }
}

void BM_CurveTableBuild(benchmark::State& state)
{
    const std::vector<CurveTable::Point> points = MakePoints(static_cast<int>(state.range(0)));
    CurveTable table;
    for (auto _ : state) {
        BuildCurveTable(table, points, false);
        benchmark::DoNotOptimize(table.samples.data());
    }
}
BENCHMARK(BM_CurveTableBuild)->Arg(CurveMaxPoints)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_SampleFill(benchmark::State& state)
{
    const std::vector<CurveTable::Point> points = MakePoints(static_cast<int>(state.range(0)));
    std::vector<float> samples(CurveTable::SampleCount);
    for (auto _ : state) {
        FillSamples(samples, points);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_SampleFill)->Arg(CurveMaxPoints)->Arg(10)->Unit(benchmark::kMicrosecond);

// Setting a curve string whose table exists: the cost every later use pays.
void BM_SetKnownCurveString(benchmark::State& state)
{
    const std::string text = "b+0,1,0.01,1.5,~###        D#>E]##### ]#P##";
    CurveValue curve;
    SetCurveFromString(curve, text);
    for (auto _ : state) {
        SetCurveFromString(curve, text);
        benchmark::DoNotOptimize(curve.table);
    }
}
BENCHMARK(BM_SetKnownCurveString);

} // namespace

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv, {}, {});
}
