// Long runs stop when their caller asks: every Monte Carlo loop and the power
// simulation, cancelled from another thread while under way, end with
// ERunCancelled soon after; a context that is never cancelled leaves every
// number as it was.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/covariates/covariate_deficit.h"
#include "analysis/covariates/covariate_difference.h"
#include "analysis/deficit/bayesian_deficit.h"
#include "analysis/difference/bayesian_difference_with_prior.h"
#include "analysis/power/simulated_power.h"
#include "analysis/shared/run_context.h"

namespace {

using Clock = std::chrono::steady_clock;

// A run of an analysis with the context given; returns its main numbers.
using TRun = std::function<std::vector<long double>(std::int32_t iterations, const TRunContext&)>;

// Builds a sample with one covariate. Means, Sds and the row-by-row correlation matrix list the
// tasks first and the covariate last, while the patient's values are split between PatientScores
// and PatientCovariates. Any argument other than 1 gets the arrays for two tasks, so only 1 and 2
// give a consistent sample.
TCovariateSample CovariateSample(int tasks) {
    TCovariateSample s;
    s.Tasks = tasks;
    if (tasks == 1) {
        s.Means = {100, 12};
        s.Sds = {15, 3};
        s.Correlations = {1, 0.5, 0.5, 1};
        s.PatientScores = {75};
    } else {
        s.Means = {100, 50, 12};
        s.Sds = {15, 10, 3};
        // Rows of the symmetric 3 by 3 matrix: the tasks correlate 0.6 with each other, and the
        // covariate 0.5 with the first and 0.4 with the second.
        s.Correlations = {1, 0.6, 0.5, 0.6, 1, 0.4, 0.5, 0.4, 1};
        s.PatientScores = {70, 50};
    }
    s.N = 20;
    s.PatientCovariates = {10};
    return s;
}

// The name labels failures through SCOPED_TRACE; the run hides the differing input and result
// types behind one signature.
struct TLongRun {
    const char* name;
    TRun run;
};

// Built once, on the first call, and shared by both tests. The lambdas capture nothing and fill
// fresh inputs on each call, so one run leaves no settings behind for the next.
const std::vector<TLongRun>& LongRuns() {
    static const std::vector<TLongRun> runs = {
        {"Bayesian deficit test",
         [](std::int32_t iterations, const TRunContext& context) {
             TDeficitInputs in;
             in.ControlMean = 100;
             in.ControlSd = 15;
             in.ControlN = 20;
             in.PatientScore = 70;
             in.Bayesian = true;
             in.Iterations = iterations;
             const TDeficitAnalysisResult r = BayesianDeficitTest(in, context);
             return std::vector<long double>{r.PValue,       r.Percent, r.PercentLower,
                                             r.PercentUpper, r.ZLower,  r.ZUpper};
         }},
        {"Bayesian standardized difference test with a prior",
         [](std::int32_t iterations, const TRunContext& context) {
             TDifferenceInputs in;
             in.ControlMeanX = 100;
             in.ControlSdX = 15;
             in.ControlMeanY = 50;
             in.ControlSdY = 10;
             in.ControlCorrelation = 0.6;
             in.ControlN = 20;
             in.PatientX = 70;
             in.PatientY = 50;
             in.Iterations = iterations;
             const TDifferenceAnalysisResult r = BayesianDifferenceWithPrior(in, context);
             return std::vector<long double>{r.PValue,       r.Percent, r.PercentLower,
                                             r.PercentUpper, r.ZLower,  r.ZUpper};
         }},
        {"deficit test with a covariate",
         [](std::int32_t iterations, const TRunContext& context) {
             TMonteCarloSettings settings;
             settings.Iterations = iterations;
             const TCovariateDeficitResult r =
                 CovariateDeficitTest(CovariateSample(1), settings, context);
             return std::vector<long double>{r.Test.PValue,       r.Test.Percent,
                                             r.Test.PercentLower, r.Test.PercentUpper,
                                             r.Test.ZLower,       r.Test.ZUpper};
         }},
        {"difference test with a covariate",
         [](std::int32_t iterations, const TRunContext& context) {
             TMonteCarloSettings settings;
             settings.Iterations = iterations;
             const TCovariateDifferenceResult r = CovariateDifferenceTest(
                 CovariateSample(2), TDifferencePrior::Calibrated, settings, context);
             return std::vector<long double>{r.Test.PValue,       r.Test.Percent,
                                             r.Test.PercentLower, r.Test.PercentUpper,
                                             r.Test.ZLower,       r.Test.ZUpper};
         }},
        {"simulated power of the Bayesian difference test on two threads",
         [](std::int32_t iterations, const TRunContext& context) {
             // The test catches ERunCancelled in the calling thread, so a stop has to arrive there
             // although the work is spread over two threads.
             TPowerProblem p;
             p.Test = TPowerTest::Bsdt;
             p.Alternative = TAlternative::TwoSided;
             p.Means = {0, 0};
             p.Sds = {1, 1};
             p.Correlations = {1, 0.5, 0.5, 1};
             p.Expected = {-2, 0};
             // The iterations of a single test stand for the runs here.
             p.Runs = iterations / 100;
             // A request for 10,000,000 iterations thus becomes 100,000 runs of 1000 iterations,
             // and one for 20,000 becomes 200 runs.
             p.Iterations = 1000;
             p.Threads = 2;
             const TPowerEstimate e = SimulatedPower(p, 12, context);
             return std::vector<long double>{e.Power, e.PowerSe};
         }},
    };
    return runs;
}

// Compares bits rather than values, so even a difference in the last place, or between 0 and -0,
// counts as a change.
bool SameBits(const std::vector<long double>& a, const std::vector<long double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The 10 significant bytes of an x87 extended value; the rest is padding.
        if (std::memcmp(&a[i], &b[i], 10) != 0) {
            return false;
        }
    }
    return true;
}

// Half a second, as the user sees it; under the address sanitizer, which
// frees large samples through its quarantine, only a bound that catches a
// run that goes on.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds StopWithin{10000};
#else
constexpr std::chrono::milliseconds StopWithin{500};
#endif

// Each run is given far more iterations than it could finish before the request, so it can end in
// time only by noticing the flag. A run that completes normally leaves cancelled false and fails,
// whatever the clock says.
TEST(RunCancellation, LongRunsStopSoonAfterTheCallerAsks) {
    for (const TLongRun& r : LongRuns()) {
        SCOPED_TRACE(r.name);
        std::atomic<bool> cancel{false};
        // The context gets the flag's address, so the flag is declared first and outlives it. The
        // two empty arguments stand where the other test passes its progress and warning
        // callbacks.
        const TRunContext context({}, {}, &cancel);
        Clock::time_point asked;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The time is taken before the flag is set, so the measured delay covers the whole way
            // from request to stop.
            asked = Clock::now();
            cancel = true;
        });
        bool cancelled = false;
        try {
            (void)r.run(10'000'000, context);
        } catch (const ERunCancelled&) {
            cancelled = true;
        }
        // Taken before the join, so waiting for the helper thread does not count as stopping time.
        const Clock::time_point stopped = Clock::now();
        // The join must come before asked is read: it makes the helper's write to that plain
        // variable visible here and rules out a data race.
        canceller.join();
        EXPECT_TRUE(cancelled);
        EXPECT_LT(stopped - asked, StopWithin);
    }
}

// Runs every analysis twice in a row, without callbacks and then with them and a flag that stays
// false. Equal bits require that a run does not depend on random numbers drawn by the one before,
// that checking the flag and reporting progress draw none, and that the simulation on two threads
// does not depend on their timing.
TEST(RunCancellation, AContextNeverCancelledLeavesEveryNumberAsItWas) {
    for (const TLongRun& r : LongRuns()) {
        SCOPED_TRACE(r.name);
        const std::atomic<bool> never{false};
        std::vector<std::string> warnings;
        const TRunContext watched(
            [](double, const std::string&) {},
            [&warnings](const std::string& text) { warnings.push_back(text); }, &never);
        const std::vector<long double> plain = r.run(20'000, TRunContext{});
        const std::vector<long double> with_context = r.run(20'000, watched);
        EXPECT_TRUE(SameBits(plain, with_context));
        // These ordinary inputs must not trigger a warning either.
        EXPECT_TRUE(warnings.empty());
    }
}

} // namespace
