#include "analysis/power/power_problem.h"

#include <string>

#include "analysis/covariates/covariate_regression.h"
#include "distrib/argument_checks.h"
#include "matrix_handling/cholesky.h"

namespace {

struct TTestName {
    TPowerTest Test;
    const char* Name;
};

constexpr TTestName TestNames[] = {
    {TPowerTest::Deficit, "deficit"},  {TPowerTest::BayesianDeficit, "bayesian-deficit"},
    {TPowerTest::Udt, "udt"},          {TPowerTest::Rsdt, "rsdt"},
    {TPowerTest::Bsdt, "bsdt"},        {TPowerTest::DeficitCov, "deficit-cov"},
    {TPowerTest::BsdtCov, "bsdt-cov"},
};

} // namespace

const char* PowerTestName(TPowerTest test) {
    for (const TTestName& entry : TestNames) {
        if (entry.Test == test) {
            return entry.Name;
        }
    }
    // Reached only for a value with no entry in the table.
    return "";
}

bool PowerTestFromName(const std::string& name, TPowerTest& test) {
    for (const TTestName& entry : TestNames) {
        if (name == entry.Name) {
            test = entry.Test;
            return true;
        }
    }
    // An unknown name leaves test unchanged, so the caller must look at the return value.
    return false;
}

int PowerTestTasks(TPowerTest test) {
    switch (test) {
    case TPowerTest::Deficit:
    case TPowerTest::BayesianDeficit:
    case TPowerTest::DeficitCov:
        return 1;
    // A test not listed above counts as having two tasks.
    default:
        return 2;
    }
}

bool PowerTestIsAnalytic(TPowerTest test) {
    return test == TPowerTest::Deficit || test == TPowerTest::Udt;
}

bool PowerTestTakesCovariates(TPowerTest test) {
    return test == TPowerTest::DeficitCov || test == TPowerTest::BsdtCov;
}

std::int64_t PowerRuns(const TPowerProblem& problem) {
    if (problem.Runs > 0) {
        return problem.Runs;
    }
    return problem.Test == TPowerTest::Rsdt ? DefaultRsdtPowerRuns : DefaultPowerRuns;
}

std::int32_t SmallestPowerN(const TPowerProblem& problem) {
    const int k = PowerTestTasks(problem.Test);
    const int m = static_cast<int>(problem.CovariateValues.size());
    // Two tasks and one covariate give 1 + 2 + 1 = 4, the first n above m + 2.
    std::int32_t smallest = m + k + 1;
    const bool bayesian_difference =
        problem.Test == TPowerTest::Bsdt || problem.Test == TPowerTest::BsdtCov;
    if (bayesian_difference && problem.Prior == TDifferencePrior::Calibrated) {
        // n - m - 2 = 2 degrees of freedom would be allowed, but the draw's
        // second chi-square deviate then has one degree of freedom and is
        // often so small that the covariance draw is numerically singular.
        smallest = m + 5;
    }
    // One task without covariates gives only 2 above, so the floor of 3 applies.
    return smallest < 3 ? 3 : smallest;
}

void CheckPowerProblem(const TPowerProblem& problem) {
    const int k = PowerTestTasks(problem.Test);
    const std::size_t m = problem.CovariateValues.size();
    if (!PowerTestTakesCovariates(problem.Test) && m > 0) {
        throw EArgumentError(std::string("The ") + PowerTestName(problem.Test) +
                             " test takes no covariates; use deficit-cov or bsdt-cov.");
    }
    if (problem.Expected.size() != static_cast<std::size_t>(k)) {
        throw EArgumentError(std::string("The ") + PowerTestName(problem.Test) + " test needs " +
                             (k == 1 ? "one expected score" : "two expected scores") + ".");
    }
    if (!(problem.Alpha > 0 && problem.Alpha < 1)) {
        throw EArgumentError("Alpha must lie strictly between 0 and 1.");
    }
    if (problem.Runs < 0 || problem.Runs > MaxPowerRuns) {
        throw EArgumentError("The number of runs must be a whole number from 1 to " +
                             std::to_string(MaxPowerRuns) + ".");
    }
    if (problem.Iterations < 1 || problem.Iterations > MaxPowerIterations) {
        throw EArgumentError("The number of iterations must be a whole number from 1 to " +
                             std::to_string(MaxPowerIterations) + ".");
    }
    // The population's summaries pass the checks of a control sample.
    TCovariateSample population;
    population.Tasks = k;
    population.Means = problem.Means;
    population.Sds = problem.Sds;
    population.Correlations = problem.Correlations;
    population.N = 1'000'000;
    population.PatientScores = problem.Expected;
    population.PatientCovariates = problem.CovariateValues;
    population.Names = problem.Names;
    (void)FitCovariateRegression(population);
    // The tests that fit each simulated sample's correlations (the Bayesian
    // difference tests, the tests with covariates) need a population whose
    // variables are not nearly collinear: with a pivot below 1e-5 of its
    // variance (two tasks correlated beyond about 0.999995), simulated
    // samples of a few controls come near the fit's floor of 1e-10 and the
    // Bayesian draws degenerate, so that a run fails (or outgrows its
    // stream) after the simulation has started. Refused before any run, in
    // the simulation's terms.
    const int p = k + static_cast<int>(m);
    const bool fits_samples = problem.Test == TPowerTest::Bsdt ||
                              problem.Test == TPowerTest::BsdtCov ||
                              problem.Test == TPowerTest::DeficitCov;
    if (fits_samples && p > 1) {
        TMatrix r;
        for (int i = 0; i < p; ++i) {
            for (int j = 0; j < p; ++j) {
                r(i + 1, j + 1) = problem.Correlations[static_cast<std::size_t>(i * p + j)];
            }
        }
        TMatrix factor;
        if (!CholeskyFactor(r, p, 1e-5L, factor)) {
            throw EArgumentError(
                p == 2 && k == 2
                    ? "The tasks' correlation lies too near " +
                          std::string(problem.Correlations[1] > 0 ? "1" : "-1") +
                          " for the simulation: the two tasks of a simulated control sample "
                          "would often be, within rounding, the same task (or its mirror image), which the " +
                          PowerTestName(problem.Test) +
                          " test cannot analyse. The correlation must lie strictly between "
                          "-0.999995 and 0.999995."
                    : std::string("The population's correlations lie too near 1 or -1 for the "
                                  "simulation: in a simulated control sample a task or covariate "
                                  "would often be, within rounding, a linear function of the "
                                  "others, which the ") +
                          PowerTestName(problem.Test) + " test cannot analyse.");
        }
    }
}
