// Cost of the slowest single case found among worksheet inputs: thirty
// controls (control means 0, standard deviations 1, correlation 0) and a
// patient 1100 standard deviations above the mean on X and 1100 below on Y.
// Both interval estimates then search non-centralities near the search's
// limit, where every evaluation of the non-central t sums tens of thousands
// of series terms; the Bayesian standardized difference test adds its usual
// tenth of a second.
#include <benchmark/benchmark.h>

#include "analysis/deficit_interval.h"
#include "analysis/run_case_analysis.h"

namespace {

TCaseInputs SlowestCase() {
    TCaseInputs inputs;
    inputs.ControlMeanX = 0;
    inputs.ControlSdX = 1;
    inputs.ControlMeanY = 0;
    inputs.ControlSdY = 1;
    inputs.ControlCorrelation = 0;
    inputs.ControlN = 30;
    inputs.PatientX = 1100;
    inputs.PatientY = -1100;
    inputs.Option = coBayesian;
    return inputs;
}

void BM_SlowestCase(benchmark::State& state) {
    const TCaseInputs inputs = SlowestCase();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunCaseAnalysis(inputs, TRunContext{}));
    }
}
BENCHMARK(BM_SlowestCase)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

// One of its two interval estimates alone.
void BM_SlowestInterval(benchmark::State& state) {
    for (auto _ : state) {
        long double upper = 0;
        long double lower = 0;
        DeficitInterval(true, upper, lower, 1100, 0, 1, 30, 95, TRunContext{});
        benchmark::DoNotOptimize(upper);
        benchmark::DoNotOptimize(lower);
    }
}
BENCHMARK(BM_SlowestInterval)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace
