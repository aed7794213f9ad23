// Cost of one interval estimate (two non-centrality searches and two normal
// integrals): patient 70, control mean 100, sd 15, n = 20, two-sided 95%.
#include <benchmark/benchmark.h>

#include "analysis/deficit_interval.h"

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

void BM_NormalCdf(benchmark::State& state) {
    double x = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(NormalCdf(x, TRunContext{}));
    }
}
BENCHMARK(BM_NormalCdf);

} // namespace
