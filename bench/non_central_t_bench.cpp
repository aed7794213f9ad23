// Cost of the non-central t distribution function and of its quantile search
// at the parameters of a typical interval search step (nu = 19, delta = -8.9).
#include <benchmark/benchmark.h>

#include "distrib/non_central_t_distribution.h"

namespace {

void BM_NonCentralT_DistributionFunction(benchmark::State& state) {
    tNon_central_t_distribution d(19, -8.9L);
    long double x = -9.5L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(d.Distribution_function(x));
    }
}
BENCHMARK(BM_NonCentralT_DistributionFunction);

void BM_NonCentralT_Density(benchmark::State& state) {
    tNon_central_t_distribution d(19, -8.9L);
    long double x = -9.5L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(d.Density(x));
    }
}
BENCHMARK(BM_NonCentralT_Density);

void BM_NonCentralT_Quantile(benchmark::State& state) {
    tNon_central_t_distribution d(19, -8.9L);
    long double p = 0.975L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(d.Quantile(p));
    }
}
BENCHMARK(BM_NonCentralT_Quantile);

} // namespace
