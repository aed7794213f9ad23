// Cost of one whole analysis run on the worked example (controls 100/15 and
// 50/10, r = 0.5, n = 20; patient 70 and 50) under both sets of criteria, of
// the Bayesian standardized difference test alone, and of its 2 x 2 matrix
// work and its sort.
#include <benchmark/benchmark.h>

#include "analysis/bayesian_standardized_difference.h"
#include "analysis/run_case_analysis.h"
#include "matrix_handling/matrix.h"
#include "matrix_handling/quick_sort.h"

namespace {

TCaseInputs WorkedExample(TCriteriaOption option) {
    TCaseInputs inputs;
    inputs.ControlMeanX = 100;
    inputs.ControlSdX = 15;
    inputs.ControlMeanY = 50;
    inputs.ControlSdY = 10;
    inputs.ControlCorrelation = 0.5;
    inputs.ControlN = 20;
    inputs.PatientX = 70;
    inputs.PatientY = 50;
    inputs.Option = option;
    return inputs;
}

void BM_RunCaseAnalysis(benchmark::State& state) {
    TCaseInputs inputs = WorkedExample(static_cast<TCriteriaOption>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TCaseResults results = RunCaseAnalysis(inputs, TRunContext{});
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_RunCaseAnalysis)
    ->Arg(coBayesian)
    ->Arg(coCombined)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BayesianDifferenceTest(benchmark::State& state) {
    TCaseInputs inputs = WorkedExample(coBayesian);
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        TBsdtResult result = BayesianDifferenceTest(inputs);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BayesianDifferenceTest)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The matrix operations of one Monte Carlo iteration: a transpose, three
// products, an inverse and a Cholesky factor, all of order 2.
void BM_BsdtIterationMatrices(benchmark::State& state) {
    TMatrix L, Lt, E, Et, W, H, V, Sigma, K;
    L(1, 1) = 0.0153;
    L(2, 1) = -0.0118;
    L(2, 2) = 0.0229;
    MatrixTranspose(L, 2, Lt);
    E(1, 1) = 4.3;
    E(1, 2) = 0.7;
    E(2, 2) = 4.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(E);
        MatrixTranspose(E, 2, Et);
        MatrixMultiply(Et, E, 2, W);
        MatrixMultiply(L, W, 2, H);
        MatrixMultiply(H, Lt, 2, V);
        MatrixInverse(V, 2, Sigma);
        Cholesky2x2(Sigma, K);
        benchmark::DoNotOptimize(K);
    }
}
BENCHMARK(BM_BsdtIterationMatrices);

// The sort of a Monte Carlo sample of 100000 probabilities in random order.
void BM_QuickSortSample(benchmark::State& state) {
    TDoubleArray source(100000);
    unsigned s = 2463534242u;
    for (int i = 1; i <= source.Length(); ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        source(i) = static_cast<double>(s) / 4294967296.0;
    }
    for (auto _ : state) {
        state.PauseTiming();
        TDoubleArray a = source;
        state.ResumeTiming();
        QuickSort(1, a.Length(), a);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_QuickSortSample)->Unit(benchmark::kMillisecond);

} // namespace
