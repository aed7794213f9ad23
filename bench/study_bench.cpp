// Cost of a simulation study on one machine: 20 conditions of the revised
// standardized difference test (closed-form p) x 10^4 runs each, n from 10
// to 100 by 10 at two effects on task X (0 and -1.5 SDs, r = 0.5), on every
// core. The target is under a minute for the whole study. The CPU time,
// summed over the worker threads, is the counter process_cpu_s.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "analysis/study/simulation_study.h"
#include "bench/process_cpu.h"

namespace {

void BM_StudyRsdt20x10000(benchmark::State& state) {
    std::vector<TStudyCondition> conditions;
    for (const double effect : {0.0, -1.5}) {
        for (int n = 10; n <= 100; n += 10) {
            TStudyCondition c;
            c.Test = TPowerTest::Rsdt;
            c.N = n;
            c.Correlation = 0.5;
            c.EffectX = effect;
            c.Alternative = TAlternative::TwoSided;
            c.Runs = 10000;
            conditions.push_back(c);
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    const int threads = static_cast<int>(cores > 0 ? cores : 1);
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        const auto results = RunSimulationStudy(conditions, 0, threads, TRunContext{});
        cpu += ProcessCpuSeconds() - before;
        benchmark::DoNotOptimize(results);
    }
    state.counters["process_cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
}
BENCHMARK(BM_StudyRsdt20x10000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
