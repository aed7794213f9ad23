// The three analyses of a regression prediction, a battery's base rates and
// a profile: a regression or profile analysis should take under 1 ms, the
// battery at k = 12 and 10^6 draws under 1 s on one core.
#include <benchmark/benchmark.h>

#include "analysis/battery/battery_analysis.h"
#include "analysis/profile/profile_analysis.h"
#include "analysis/regression/regression_analysis.h"

namespace {

void BM_RegressionAnalysis(benchmark::State& state) {
    TRegressionInputs in;
    in.ControlN = 30;
    in.PredictorMeans = {50};
    in.PredictorSds = {10};
    in.PredictorCorrelations = {1};
    in.CriterionCorrelations = {.8};
    in.CriterionMean = 53;
    in.CriterionSd = 10.5;
    in.PatientPredictors = {55};
    in.PatientScore = 40;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunRegressionAnalysis(in));
    }
}
BENCHMARK(BM_RegressionAnalysis)->Unit(benchmark::kMicrosecond);

void BM_ProfileAnalysis(benchmark::State& state) {
    TProfileInputs in;
    in.PatientScores = {35, 38, 60};
    in.ControlMeans = {50, 50, 50};
    in.ControlSds = {10, 10, 10};
    in.ControlCorrelations = {1, .5, .5, .5, 1, .5, .5, .5, 1};
    in.ControlN = 20;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunProfileAnalysis(in));
    }
}
BENCHMARK(BM_ProfileAnalysis)->Unit(benchmark::kMicrosecond);

void BM_BatteryTwelveTests(benchmark::State& state) {
    const int k = 12;
    TBatteryInputs in;
    in.Correlations.assign(k * k, 0.5);
    for (int i = 0; i < k; ++i) {
        in.Correlations[static_cast<std::size_t>(i * k + i)] = 1;
    }
    in.Draws = 1'000'000;
    in.Threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunBatteryAnalysis(in, TRunContext()));
    }
}
BENCHMARK(BM_BatteryTwelveTests)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

