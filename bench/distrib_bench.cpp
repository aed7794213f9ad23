// The distribution library's work in the Monte Carlo of the Bayesian
// standardized difference test: uniform deviates, standard normal and
// chi-square draws, and the standard normal distribution function.
#include <benchmark/benchmark.h>

#include "distrib/distrib.h"

namespace {

void BM_Uniform_random(benchmark::State& state) {
    Reset_uniform_random();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Uniform_random());
    }
}
BENCHMARK(BM_Uniform_random);

void BM_Normal_random_value(benchmark::State& state) {
    const tNormal_distribution normal(0, 1);
    Reset_uniform_random();
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Random_value());
    }
}
BENCHMARK(BM_Normal_random_value);

void BM_Chi_square_random_value(benchmark::State& state) {
    const tChi_square_distribution chi_square(static_cast<long double>(state.range(0)));
    Reset_uniform_random();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chi_square.Random_value());
    }
}
BENCHMARK(BM_Chi_square_random_value)->Arg(19)->Arg(20);

// Arguments spread like the standardized differences of the Monte Carlo, so
// that both the series and the continued-fraction branch are taken.
void BM_Normal_distribution_function(benchmark::State& state) {
    const tNormal_distribution normal(0, 1);
    constexpr int Count = 1024;
    long double points[Count];
    Reset_uniform_random();
    for (long double& x : points) {
        x = 1.5L * normal.Random_value();
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Distribution_function(points[i]));
        i = (i + 1) & (Count - 1);
    }
}
BENCHMARK(BM_Normal_distribution_function);

// The incomplete beta function as the t and non-central t distribution
// functions call it, fault guard included.
void BM_Beta_i(benchmark::State& state) {
    long double x = 0.05L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Beta_i(x, 9.5L, 0.5L));
        x = x < 0.95L ? x + 0.01L : 0.05L;
    }
}
BENCHMARK(BM_Beta_i);

// The part of one Monte Carlo iteration that the library does: one draw from
// each chi-square, three standard normal draws and one distribution function.
void BM_Monte_Carlo_draws_100000(benchmark::State& state) {
    const tChi_square_distribution chi_n(20);
    const tChi_square_distribution chi_n_1(19);
    const tNormal_distribution normal(0, 1);
    for (auto _ : state) {
        Reset_uniform_random();
        long double sum = 0;
        for (int i = 0; i < 100000; ++i) {
            const long double a = chi_n.Random_value();
            const long double b = chi_n_1.Random_value();
            const long double z = normal.Random_value() + normal.Random_value() * 0.5L +
                                  normal.Random_value() * (a / b);
            sum += normal.Distribution_function(z / 1.5L);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Monte_Carlo_draws_100000)->Unit(benchmark::kMillisecond);

} // namespace
