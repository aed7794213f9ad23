// Throughput of the batch on 200 varied cases, on one thread and on two.
//
// Each case is a full analysis (the two deficit tests with their intervals,
// the RSDT for every other case, the 100000-draw BSDT). The cases vary the
// control sample, the correlation, the sample size and where the patient
// lies, so that the threads do not all meet the same amount of work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_engine.h"
#include "batch/batch_output.h"

namespace {

constexpr int Cases = 200;

// A plain decimal, as the worksheet reads it.
std::string Decimal(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string VariedCases() {
    std::string text = "Id,Option,ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,"
                       "ControlCorrelation,ControlN,PatientX,PatientY\n";
    // A fixed linear congruential sequence makes the same file every run.
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 65536.0;
    };
    for (int i = 0; i < Cases; ++i) {
        const double mean_x = 20 + 80 * next(), sd_x = 2 + 13 * next();
        const double mean_y = 20 + 80 * next(), sd_y = 2 + 13 * next();
        const double r = -0.6 + 1.5 * next();
        const int n = 5 + static_cast<int>(95 * next());
        const double z_x = -4 + 5 * next(), z_y = -4 + 5 * next();
        text += std::to_string(i + 1) + (i % 2 ? ",bayesian," : ",combined,") + Decimal(mean_x, 2) +
                "," + Decimal(sd_x, 2) + "," + Decimal(mean_y, 2) + "," + Decimal(sd_y, 2) + "," +
                Decimal(r, 3) + "," + std::to_string(n) + "," + Decimal(mean_x + z_x * sd_x, 1) +
                "," + Decimal(mean_y + z_y * sd_y, 1) + "\n";
    }
    return text;
}

void BM_Batch200Cases(benchmark::State& state) {
    const std::string file = VariedCases();
    TBatchSettings settings;
    settings.Threads = static_cast<int>(state.range(0));
    std::size_t rows = 0;
    for (auto _ : state) {
        std::istringstream in(file);
        std::ostringstream out;
        TCsvBatchOutput output(out);
        const TBatchSummary summary = RunBatch(in, settings, output);
        if (summary.Rows != Cases || summary.ErrorRows != 0)
            state.SkipWithError("a case was not analysed");
        rows += summary.Rows;
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

} // namespace

// -j 1 and -j 2; the ratio of the two rows_per_second figures is the speed-up.
// Each is run three times: on a machine shared with other work the fastest of
// the three ("_min" of the time, "_max" of the rate) is the one least disturbed.
BENCHMARK(BM_Batch200Cases)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });
