// A power or sample-size question: which test, the population the controls
// come from, the patient's expected scores, alpha and the alternative, and
// the settings of the simulation for the tests without a closed form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/covariates/covariate_difference.h"
#include "distrib/uniform_random_streams.h"
#include "analysis/shared/test_alternative.h"

enum class TPowerTest {
    Deficit,         // frequentist deficit test (closed form)
    BayesianDeficit, // Bayesian deficit test
    Udt,             // unstandardized difference test (closed form)
    Rsdt,            // revised standardized difference test
    Bsdt,            // Bayesian standardized difference test
    DeficitCov,      // Bayesian deficit test with covariates
    BsdtCov,         // Bayesian standardized difference test with covariates
};

// "deficit", "bayesian-deficit", "udt", "rsdt", "bsdt", "deficit-cov", "bsdt-cov".
const char* PowerTestName(TPowerTest test);
bool PowerTestFromName(const std::string& name, TPowerTest& test);

int PowerTestTasks(TPowerTest test);       // 1 or 2
bool PowerTestIsAnalytic(TPowerTest test); // Deficit and Udt
bool PowerTestTakesCovariates(TPowerTest test);

struct TPowerProblem {
    TPowerTest Test = TPowerTest::Deficit;
    TAlternative Alternative = TAlternative::Less;
    double Alpha = 0.05; // 0 < alpha < 1
    // The population: tasks first (one or two), then covariates.
    std::vector<double> Means;
    std::vector<double> Sds;
    std::vector<double> Correlations;    // row-major, unit diagonal
    std::vector<double> Expected;        // the patient's expected task scores
    std::vector<double> CovariateValues; // the patient's covariate values
    std::vector<std::string> Names;      // for messages; may be empty
    TDifferencePrior Prior = TDifferencePrior::Calibrated;
    // Simulation: runs (0: 1000, or 10000 for the revised test), Monte Carlo
    // iterations inside each Bayesian run, the seed (0: none; see
    // power_run_streams.h), worker threads.
    std::int64_t Runs = 0;
    std::int32_t Iterations = 10000;
    std::uint32_t Seed = 0;
    int Threads = 1;
    // Simulate even a test with a closed form (to check one by the other).
    bool Simulate = false;
};

inline constexpr std::int64_t DefaultPowerRuns = 1000;
inline constexpr std::int64_t DefaultRsdtPowerRuns = 10000;
// The limits of a simulation, which keep every run within its own stretch of
// the generator (power_run_streams.h) and a run's memory fixed: runs, Monte
// Carlo iterations per run, and controls of a simulated test.
inline constexpr std::int64_t MaxPowerRuns = 1'000'000;
inline constexpr std::int32_t MaxPowerIterations = 1'000'000;
inline constexpr std::int32_t MaxSimulatedPowerN = 1'000'000;

std::int64_t PowerRuns(const TPowerProblem& problem);

// The smallest n the test accepts: 3, or more with covariates (n must exceed
// m + 1 for one task and m + 2 for two) and for the calibrated prior (whose
// inverse Wishart draw has n - m - 2 degrees of freedom: at least 3 here, as
// with 2 a simulated sample's draws are too often numerically singular).
std::int32_t SmallestPowerN(const TPowerProblem& problem);

// Raises EArgumentError naming the first bad value: sizes that do not suit
// the test, alpha outside (0, 1), runs or iterations out of range, and every
// check of the population's summaries (a correlation matrix that is not
// positive definite, an SD not above 0 ...).
void CheckPowerProblem(const TPowerProblem& problem);
