// Cost of one interval estimate (two non-centrality searches and two normal
// integrals): patient 70, control mean 100, sd 15, n = 20, two-sided 95%;
// and of the accurate interval of the deficit test and the UDT (the reach
// check and two searches to full precision) from near the mean to far out.
#include <benchmark/benchmark.h>

#include "analysis/deficit_interval.h"
#include "analysis/shared/noncentrality_interval.h"

namespace {

void BM_DeficitInterval(benchmark::State& state) {
    double score = 70;
    for (auto _ : state) {
        benchmark::DoNotOptimize(score);
        long double upper = 0;
        long double lower = 0;
        DeficitInterval(true, upper, lower, score, 100, 15, 20, 95, TRunContext{});
        benchmark::DoNotOptimize(upper);
        benchmark::DoNotOptimize(lower);
    }
}
BENCHMARK(BM_DeficitInterval)->Unit(benchmark::kMillisecond);

// Arguments: n and z; the level 0.95 (0.9999 for the last).
void BM_AccurateInterval(benchmark::State& state) {
    const double n = static_cast<double>(state.range(0));
    const double z = static_cast<double>(state.range(1));
    const double level = state.range(2) == 0 ? 0.95 : 0.9999;
    const double c = ObservedNoncentrality(z, 0, 1, n);
    for (auto _ : state) {
        CheckIntervalReach(c, z, n, level, true, "", "");
        benchmark::DoNotOptimize(NoncentralityInterval(c, n, level));
    }
}
BENCHMARK(BM_AccurateInterval)
    ->Args({20, -2, 0})
    ->Args({3, -40, 0})
    ->Args({200, -40, 0})
    ->Args({1000000, 5, 0})
    ->Args({10, -6, 1})
    ->Unit(benchmark::kMillisecond);

void BM_NormalCdf(benchmark::State& state) {
    double x = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(NormalCdf(x, TRunContext{}));
    }
}
BENCHMARK(BM_NormalCdf);

} // namespace
