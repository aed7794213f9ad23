// The dissociation analysis against the floor of its Monte Carlo work, and
// over the control sample's size.
//
// The floor is the Monte Carlo of the Bayesian standardized difference test
// written independently, as plainly and cheaply as its mathematics allows:
// per iteration the deviates (two chi-squares on n and n - 1 degrees of
// freedom and three standard normals, from the same generators in the same
// order), the inverse Wishart draw by Bartlett's decomposition in closed form
// (the 2 x 2 inverse by its adjugate), the population means, the patient's
// standardized difference and the library's normal distribution function at
// it, summed, in extended precision. Everything else of a run (its 2 x 2
// elimination, the order statistics of the sample, the two deficit tests with
// their intervals) is the overhead measured against it. A second, lower
// floor keeps only the deviates and one distribution function per iteration.
//
// All are timed by the process's CPU time, alternately in each iteration,
// so that a slower or faster stretch of the machine falls on each. Run it on
// one pinned core:
//   taskset -c 3 build/bench/dissociation_floor_bench
// The counter "ratio" is the dissociation's time over the Monte Carlo
// floor's, "ratio_draws" over the deviates' floor; "run_ms", "floor_ms" and
// "draws_ms" the times per run.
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

// The deviates and one distribution function per iteration.
long double DrawsFloor(int n) {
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

// The Monte Carlo of the worked example's test with n controls.
long double MonteCarloFloor(int n) {
    using ld = long double;
    const ld mean_x = 100, sd_x = 15, mean_y = 50, sd_y = 10, r = 0.5, x = 70, y = 50;
    Reset_uniform_random();
    const auto chi_n = std::make_unique<tChi_square_distribution>(static_cast<ld>(n));
    const auto chi_n1 = std::make_unique<tChi_square_distribution>(static_cast<ld>(n - 1));
    const auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    // L: the Cholesky factor of the inverse of the scatter matrix A.
    const ld a11 = sd_x * sd_x * (n - 1), a22 = sd_y * sd_y * (n - 1), a12 = sd_x * sd_y * r * (n - 1);
    const ld det_a = a11 * a22 - a12 * a12;
    const ld b11 = a22 / det_a, b12 = -a12 / det_a, b22 = a11 / det_a;
    const ld l11 = std::sqrt(b11), l21 = b12 / l11, l22 = std::sqrt(b22 - l21 * l21);
    const ld sqrt_n = std::sqrt(static_cast<ld>(n));
    ld sum = 0;
    for (int i = 1; i <= BsdtIterations; ++i) {
        const ld u1 = chi_n->Random_value();
        const ld u2 = chi_n1->Random_value();
        const ld z0 = normal->Random_value();
        // W = transpose(E) E, V = L W transpose(L), Sigma = inverse(V).
        const ld e11 = std::sqrt(u1), e22 = std::sqrt(u2);
        const ld w11 = e11 * e11, w12 = e11 * z0, w22 = z0 * z0 + e22 * e22;
        const ld v11 = l11 * l11 * w11;
        const ld v12 = l11 * (l21 * w11 + l22 * w12);
        const ld v22 = l21 * (l21 * w11 + l22 * w12) + l22 * (l21 * w12 + l22 * w22);
        const ld det_v = v11 * v22 - v12 * v12;
        const ld s11 = v22 / det_v, s12 = -v12 / det_v, s22 = v11 / det_v;
        const ld k11 = std::sqrt(s11), k21 = s12 / k11, k22 = std::sqrt(s22 - k21 * k21);
        const ld z1 = normal->Random_value();
        const ld z2 = normal->Random_value();
        const ld mu_x = k11 * z1 / sqrt_n + mean_x;
        const ld mu_y = (k21 * z1 + k22 * z2) / sqrt_n + mean_y;
        const ld root_11 = std::sqrt(s11), root_22 = std::sqrt(s22);
        const ld zd = ((x - mu_x) / root_11 - (y - mu_y) / root_22) /
                      std::sqrt(2 - 2 * (s12 / (root_11 * root_22)));
        sum = sum + LibraryNormalCdfOfDraw(*normal, static_cast<double>(zd));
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
    double draws_seconds = 0;
    double floor_seconds = 0;
    double run_seconds = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        benchmark::DoNotOptimize(DrawsFloor(n));
        const double drawn = ProcessCpuSeconds();
        benchmark::DoNotOptimize(MonteCarloFloor(n));
        const double floored = ProcessCpuSeconds();
        benchmark::DoNotOptimize(RunCaseAnalysis(inputs, TRunContext{}));
        const double end = ProcessCpuSeconds();
        draws_seconds += drawn - start;
        floor_seconds += floored - drawn;
        run_seconds += end - floored;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["draws_ms"] = 1e3 * draws_seconds / runs;
    state.counters["floor_ms"] = 1e3 * floor_seconds / runs;
    state.counters["run_ms"] = 1e3 * run_seconds / runs;
    state.counters["ratio"] = run_seconds / floor_seconds;
    state.counters["ratio_draws"] = run_seconds / draws_seconds;
}
BENCHMARK(BM_DissociationOverFloor)
    ->Arg(10)
    ->Arg(20)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

} // namespace
