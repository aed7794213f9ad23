/*
 * Finds the power of a test at one n, the power it tends to as n grows, and the smallest n whose
 * power reaches a target. SmallestSampleSize compares the target with LimitingPower first, then
 * alternates two calls: NextSearchStep names the next n and PowerAtN supplies its power. The list
 * of estimates tried is the whole state of the search, and it is replayed from the start at each
 * step.
 */
#include "analysis/power/sample_size_search.h"

#include <cmath>
#include <optional>

#include "analysis/covariates/covariate_regression.h"
#include "analysis/power/analytic_power.h"
#include "distrib/argument_checks.h"

#include <string>

namespace {

using ld = long double;

// These are the summaries, with the same N, that CheckPowerProblem passes through
// FitCovariateRegression, so a problem that passed there meets the same checks again here.
TCovariateSample Population(const TPowerProblem& problem) {
    TCovariateSample s;
    s.Tasks = PowerTestTasks(problem.Test);
    s.Means = problem.Means;
    s.Sds = problem.Sds;
    s.Correlations = problem.Correlations;
    s.N = 1'000'000;
    s.PatientScores = problem.Expected;
    s.PatientCovariates = problem.CovariateValues;
    return s;
}

// The SD of the difference between the tasks in the population.
ld DifferenceSd(const TPowerProblem& problem) {
    const ld sx = problem.Sds[0];
    const ld sy = problem.Sds[1];
    // Entry 1 of the row-major matrix is row 1, column 2: the correlation between the two tasks.
    const ld r = problem.Correlations[1];
    // SDs of 10 and 10 with r = 0.5 give sqrt(100 + 100 - 100) = 10. Equal SDs with r = 1 would
    // give 0, a zero divisor in UnstandardizedEffect, which is why the matrix must be positive
    // definite.
    return std::sqrt(sx * sx + sy * sy - 2 * r * sx * sy);
}

ld UnstandardizedEffect(const TPowerProblem& problem) {
    return ((static_cast<ld>(problem.Expected[0]) - problem.Means[0]) -
            (static_cast<ld>(problem.Expected[1]) - problem.Means[1])) /
           DifferenceSd(problem);
}

} // namespace

long double LimitingPower(const TPowerProblem& problem) {
    // This test compares raw deviations, so its effect is scaled by the SD of the difference and
    // not built from two standardized scores as below.
    if (problem.Test == TPowerTest::Udt) {
        return LimitingNormalPower(UnstandardizedEffect(problem), problem.Alpha,
                                   problem.Alternative);
    }
    // The population's regression of the tasks on the covariates (none for
    // the tests without): the expected scores at the patient's covariate
    // values and the covariance given them.
    const TCovariateSample population = Population(problem);
    const TCovariateRegression fit = FitCovariateRegression(population);
    const TMatrix conditional = ConditionalCovariance(population);
    ld effect;
    if (PowerTestTasks(problem.Test) == 1) {
        effect =
            (static_cast<ld>(problem.Expected[0]) - fit.Expected[0]) / std::sqrt(conditional(1, 1));
    } else {
        const ld zx =
            (static_cast<ld>(problem.Expected[0]) - fit.Expected[0]) / std::sqrt(conditional(1, 1));
        const ld zy =
            (static_cast<ld>(problem.Expected[1]) - fit.Expected[1]) / std::sqrt(conditional(2, 2));
        const ld rho = conditional(1, 2) / std::sqrt(conditional(1, 1) * conditional(2, 2));
        // The difference of two standard scores correlated rho has variance 2 - 2 rho. With zx =
        // -2, zy = 0 and rho = 0.5 the divisor is 1 and the effect -2; with rho = 0.875 the
        // divisor is 0.5 and the effect -4.
        effect = (zx - zy) / std::sqrt(2 - 2 * rho);
    }
    return LimitingNormalPower(effect, problem.Alpha, problem.Alternative);
}

TPowerEstimate PowerAtN(const TPowerProblem& problem, std::int32_t n, const TRunContext& context) {
    const std::int32_t smallest = SmallestPowerN(problem);
    if (n < smallest) {
        throw EArgumentError("The " + std::string(PowerTestName(problem.Test)) + " test" +
                             (problem.CovariateValues.empty() ? "" : " with these covariates") +
                             " needs at least " + std::to_string(smallest) + " controls; n is " +
                             std::to_string(n) + ".");
    }
    if (PowerTestIsAnalytic(problem.Test) && !problem.Simulate) {
        // Deficit and Udt are the two tests that get here, so the second arm can take Udt for
        // granted.
        const ld effect =
            problem.Test == TPowerTest::Deficit
                ? (static_cast<ld>(problem.Expected[0]) - problem.Means[0]) / problem.Sds[0]
                : UnstandardizedEffect(problem);
        return ClosedFormPower(n, AnalyticTPower(effect, n, problem.Alpha, problem.Alternative));
    }
    return SimulatedPower(problem, n, context);
}

TSearchStep NextSearchStep(std::int32_t smallest, std::int32_t largest, double target,
                           const std::vector<TPowerEstimate>& tried) {
    // The search replayed over the powers known: each n it asks for is
    // answered from tried, in order; the first one tried does not hold is
    // the next step.
    std::size_t next = 0;
    // Gives no value once the known powers run out, which tells the caller that n is the next one
    // to try. A power equal to the target counts as reaching it.
    const auto reaches = [&](std::int32_t n) -> std::optional<bool> {
        if (next == tried.size()) {
            return std::nullopt;
        }
        if (tried[next].N != n) {
            throw EArgumentError("The search tries n = " + std::to_string(n) + " at step " +
                                 std::to_string(next + 1) +
                                 ", not n = " + std::to_string(tried[next].N) + ".");
        }
        return tried[next++].Power >= target;
    };
    // Entries left over when the search ends mean that tried holds an n this search would not have
    // asked for.
    const auto end = [&](bool reached, std::int32_t n) {
        if (next != tried.size()) {
            throw EArgumentError("The search ends after " + std::to_string(next) + " steps; " +
                                 std::to_string(tried.size()) + " are given.");
        }
        return TSearchStep{true, reached, reached ? n : 0};
    };

    std::int32_t below = 0; // the largest n known to fall short (0: none)
    std::int32_t n = smallest;
    for (;;) {
        const std::optional<bool> reached = reaches(n);
        if (!reached) {
            return TSearchStep{false, false, n};
        }
        if (*reached) {
            break;
        }
        below = n;
        if (n >= largest) {
            return end(false, 0); // not reached up to the largest n searched
        }
        // Comparing with largest / 2 keeps 2 * n from overflowing or passing largest. From 3 up to
        // 10000 the sequence runs 3, 6, ... 6144, then 10000 itself.
        n = n > largest / 2 ? largest : 2 * n;
    }
    std::int32_t above = n;
    // When smallest itself reached the target, below is still 0 and smallest is the answer.
    // Otherwise below falls short and above reaches throughout: with 6 short and 12 reached it
    // tries 9; if 9 reaches it tries 7, and if 7 falls short, 8.
    while (below > 0 && above - below > 1) {
        // The gap is at least 2 here, so middle lies strictly between the two ends and the
        // interval shrinks at each pass.
        const std::int32_t middle = below + (above - below) / 2;
        const std::optional<bool> reached = reaches(middle);
        if (!reached) {
            return TSearchStep{false, false, middle};
        }
        if (*reached) {
            above = middle;
        } else {
            below = middle;
        }
    }
    return end(true, above);
}

TSampleSizeResult SmallestSampleSize(const TPowerProblem& problem, double target,
                                     const TRunContext& context) {
    TSampleSizeResult result;
    result.LimitingPower = LimitingPower(problem);
    // Written as a negation so that a limiting power that is not a number also ends here instead
    // of starting a search.
    if (!(target < result.LimitingPower)) {
        result.BeyondLimit = true;
        return result;
    }
    const bool analytic = PowerTestIsAnalytic(problem.Test) && !problem.Simulate;
    const std::int32_t largest = analytic ? MaxAnalyticSearchN : MaxSimulatedSearchN;
    const std::int32_t smallest = SmallestPowerN(problem);
    for (;;) {
        const TSearchStep step = NextSearchStep(smallest, largest, target, result.Tried);
        if (step.Done) {
            result.Reached = step.Reached;
            result.N = step.N;
            return result;
        }
        // The closed form in PowerAtN does not look at context, so this check is what stops an
        // analytic search.
        context.StopIfCancelled();
        result.Tried.push_back(PowerAtN(problem, step.N, context));
    }
}
