// Cost of the simulated power of the Bayesian standardized difference test
// (calibrated prior, controls 100/15 and 50/10, r = 0.6, n = 20; patient
// expected at 70 and 50): 1000 runs of 10000 iterations on every core,
// against one 10000-iteration test on the same kind of sample. The power's
// target is 1.2 x (1000 x one test) / cores. The CPU time of a single test is
// Google Benchmark's; that of the power, summed over its worker threads, is
// the counter process_cpu_s.
#include <benchmark/benchmark.h>

#include <thread>

#include "analysis/difference/bayesian_difference_with_prior.h"
#include "analysis/power/sample_size_search.h"
#include "bench/process_cpu.h"

namespace {

void BM_OneBsdt10000(benchmark::State& state) {
    TDifferenceInputs inputs;
    inputs.ControlMeanX = 100;
    inputs.ControlSdX = 15;
    inputs.ControlMeanY = 50;
    inputs.ControlSdY = 10;
    inputs.ControlCorrelation = 0.6;
    inputs.ControlN = 20;
    inputs.PatientX = 70;
    inputs.PatientY = 50;
    inputs.Prior = TDifferencePrior::Calibrated;
    inputs.Iterations = 10000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TDifferenceAnalysisResult result = BayesianDifferenceWithPrior(inputs, TRunContext{});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_OneBsdt10000)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_PowerBsdt1000x10000(benchmark::State& state) {
    TPowerProblem problem;
    problem.Test = TPowerTest::Bsdt;
    problem.Alternative = TAlternative::TwoSided;
    problem.Means = {100, 50};
    problem.Sds = {15, 10};
    problem.Correlations = {1, 0.6, 0.6, 1};
    problem.Expected = {70, 50};
    problem.Runs = 1000;
    problem.Iterations = 10000;
    const unsigned cores = std::thread::hardware_concurrency();
    problem.Threads = static_cast<int>(cores > 0 ? cores : 1);
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        const TPowerEstimate estimate = PowerAtN(problem, 20, TRunContext{});
        cpu += ProcessCpuSeconds() - before;
        benchmark::DoNotOptimize(estimate);
    }
    state.counters["threads"] = problem.Threads;
    // The CPU time of every worker: on a machine shared with other work the
    // wall time says little, this says how much work the 1000 runs took
    // against 1000 single tests.
    state.counters["process_cpu_s"] = cpu;
}
BENCHMARK(BM_PowerBsdt1000x10000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
