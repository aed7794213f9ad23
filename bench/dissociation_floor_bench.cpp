// The dissociation analysis against the floor of its Monte Carlo work, and
// over the control sample's size.
//
// The floor is what any run of the Bayesian standardized difference test
// with these bits must do: its 100000 iterations' deviates (two chi-squares
// on n and n - 1 degrees of freedom and three standard normals, from the same
// generators in the same order) and the library's normal distribution
// function at one deviate per iteration, summed. Everything else of a run
// (the 2 x 2 work, the order statistics, the two deficit tests with their
// intervals, the RSDT) is the overhead measured against it.
//
// Both are timed by the process's CPU time, alternately in each iteration,
// so that a slower or faster stretch of the machine falls on both. Run it on
// one pinned core:
//   taskset -c 3 build/bench/dissociation_floor_bench
// The counter "ratio" is the dissociation's time over the floor's; "floor_ms"
// and "run_ms" the two times per run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "analysis/run_case_analysis.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "bench/process_cpu.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/uniform_random.h"

namespace {

long double MonteCarloFloor(int n) {
    using ld = long double;
    Reset_uniform_random();
    const auto chi_n = std::make_unique<tChi_square_distribution>(static_cast<ld>(n));
    const auto chi_n1 = std::make_unique<tChi_square_distribution>(static_cast<ld>(n - 1));
    const auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    ld sum = 0;
    for (int i = 1; i <= BsdtIterations; ++i) {
        const ld u1 = chi_n->Random_value();
        const ld u2 = chi_n1->Random_value();
        const ld z0 = normal->Random_value();
        const ld z1 = normal->Random_value();
        const ld z2 = normal->Random_value();
        const double z = static_cast<double>((z0 + z1 + z2) * std::sqrt(u2 / u1));
        sum = sum + LibraryNormalCdfOfDraw(*normal, z);
    }
    return sum;
}

// The worked example (controls 100/15 and 50/10, r = 0.5; patient 70 and 50)
// with n controls.
TCaseInputs WorkedExample(int n) {
    return TCaseInputs{100, 15, 50, 10, 0.5, n, 70, 50, coBayesian};
}

void BM_DissociationOverFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TCaseInputs inputs = WorkedExample(n);
    double floor_seconds = 0;
    double run_seconds = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        benchmark::DoNotOptimize(MonteCarloFloor(n));
        const double middle = ProcessCpuSeconds();
        benchmark::DoNotOptimize(RunCaseAnalysis(inputs, TRunContext{}));
        const double end = ProcessCpuSeconds();
        floor_seconds += middle - start;
        run_seconds += end - middle;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1e3 * floor_seconds / runs;
    state.counters["run_ms"] = 1e3 * run_seconds / runs;
    state.counters["ratio"] = run_seconds / floor_seconds;
}
BENCHMARK(BM_DissociationOverFloor)
    ->Arg(10)
    ->Arg(20)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

} // namespace
