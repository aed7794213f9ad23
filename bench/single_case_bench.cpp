// Cost of the single-case tests beside the dissociation analysis, on the
// worked example (controls 100/15 and 50/10, r = 0.5, n = 20; patient 70 and
// 50): the Bayesian deficit test at 100000 iterations against the whole
// dissociation analysis, the calibrated Bayesian difference test against the
// standard one, and the frequentist tests.
#include <benchmark/benchmark.h>

#include "analysis/deficit/deficit_analysis.h"
#include "analysis/difference/difference_analysis.h"
#include "analysis/run_case_analysis.h"

namespace {

void BM_DissociationAnalysis(benchmark::State& state) {
    TCaseInputs inputs{100, 15, 50, 10, 0.5, 20, 70, 50, coBayesian};
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TCaseResults results = RunCaseAnalysis(inputs, TRunContext{});
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_DissociationAnalysis)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Deficit(benchmark::State& state) {
    TDeficitInputs inputs;
    inputs.ControlMean = 100;
    inputs.ControlSd = 15;
    inputs.ControlN = 20;
    inputs.PatientScore = 70;
    inputs.Bayesian = state.range(0) != 0;
    inputs.Iterations = 100000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TDeficitAnalysisResult result = RunDeficitAnalysis(inputs, TRunContext{});
        benchmark::DoNotOptimize(result);
    }
}
// 0: frequentist, 1: Bayesian with 100000 iterations.
BENCHMARK(BM_Deficit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

TDifferenceInputs WorkedDifference() {
    TDifferenceInputs inputs;
    inputs.ControlMeanX = 100;
    inputs.ControlSdX = 15;
    inputs.ControlMeanY = 50;
    inputs.ControlSdY = 10;
    inputs.ControlCorrelation = 0.5;
    inputs.ControlN = 20;
    inputs.PatientX = 70;
    inputs.PatientY = 50;
    return inputs;
}

void BM_BayesianDifference(benchmark::State& state) {
    TDifferenceInputs inputs = WorkedDifference();
    inputs.Test = TDifferenceTest::Bsdt;
    inputs.Prior = state.range(0) == 0 ? TDifferencePrior::Standard : TDifferencePrior::Calibrated;
    inputs.ControlCorrelation = static_cast<double>(state.range(1)) / 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TDifferenceAnalysisResult result = RunDifferenceAnalysis(inputs, TRunContext{});
        benchmark::DoNotOptimize(result);
    }
}
// Prior (0 standard, 1 calibrated) and r in hundredths: the calibrated prior
// rejects more draws as |r| grows.
BENCHMARK(BM_BayesianDifference)
    ->Args({0, 50})
    ->Args({1, 50})
    ->Args({0, 90})
    ->Args({1, 90})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

void BM_FrequentistDifference(benchmark::State& state) {
    TDifferenceInputs inputs = WorkedDifference();
    inputs.Test = state.range(0) == 0 ? TDifferenceTest::Udt : TDifferenceTest::Rsdt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TDifferenceAnalysisResult result = RunDifferenceAnalysis(inputs, TRunContext{});
        benchmark::DoNotOptimize(result);
    }
}
// 0: UDT (with its interval), 1: RSDT.
BENCHMARK(BM_FrequentistDifference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
