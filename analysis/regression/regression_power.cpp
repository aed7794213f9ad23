// Power of the test against a regression prediction, from the non-central t.
#include "analysis/regression/regression_power.h"

#include <cmath>
#include <string>

#include "analysis/power/analytic_power.h"
#include "analysis/shared/noncentral_t_power.h"
#include "analysis/shared/smallest_n_search.h"
#include "distrib/argument_checks.h"
#include "distrib/normal_distribution.h"

namespace {

// Upper end of the search in RegressionSampleSize.
constexpr std::int32_t MaxRegressionSearchN = 1'000'000;

void CheckProblem(const TRegressionPowerProblem& p) {
    if (p.Predictors < 0 || p.Predictors > 20) {
        throw EArgumentError("The equation's number of predictors must lie between 0 and 20.");
    }
    if (!(p.PredictorDistance >= 0) || !(p.PredictorDistance <= 1e4L)) {
        throw EArgumentError("The patient's squared distance from the controls' predictor "
                             "means must lie between 0 and 10000.");
    }
    if (!(std::fabs(p.Theta) <= 100)) {
        throw EArgumentError("The patient's true discrepancy must lie between -100 and 100 "
                             "standard errors of estimate.");
    }
    if (!(p.Alpha > 0 && p.Alpha < 1)) {
        throw EArgumentError("The significance level must lie between 0 and 1.");
    }
}

// Does no checking: callers run CheckProblem first and keep n at Predictors + 3 or more, which
// leaves df of at least 2.
long double PowerAt(const TRegressionPowerProblem& p, long double n) {
    const long double df = n - p.Predictors - 1;
    const long double h = 1 / n + p.PredictorDistance / (n - 1);
    // A drawn patient brings a full unit of residual variance besides h, so the test's own t is
    // the non-central t and the scale is 1.
    if (p.PatientDrawn) {
        return NoncentralTPower(df, p.Theta / std::sqrt(1 + h), 1, p.Alpha, p.Alternative);
    }
    // With the patient held fixed only the estimated prediction varies, with variance h, while the
    // test still divides by sqrt(1 + h). The scale carries that ratio: h = 0.04 and Theta = -2
    // give delta = -10 and a scale of about 5.1.
    const long double scale = std::sqrt((1 + h) / h);
    const long double delta = p.Theta / std::sqrt(h);
    return NoncentralTPower(df, delta, scale, p.Alpha, p.Alternative);
}

} // namespace

long double RegressionPower(const TRegressionPowerProblem& problem, std::int32_t n) {
    CheckProblem(problem);
    if (n < problem.Predictors + 3) {
        throw EArgumentError("The power with " + std::to_string(problem.Predictors) +
                             " predictors needs at least " +
                             std::to_string(problem.Predictors + 3) + " controls.");
    }
    return PowerAt(problem, n);
}

std::int32_t RegressionLargestReachableN(const TRegressionPowerProblem& problem,
                                         std::int32_t largest) {
    CheckProblem(problem);
    // The non-central t's series takes |delta| below 65536.
    constexpr long double limit = 65536.0L;
    // Uses the fixed patient's delta whatever PatientDrawn says. With Theta = 100 and distance 0
    // delta is 100 sqrt(n), so a largest of 1000000 is brought down to 429496.
    const auto reachable = [&](std::int32_t n) {
        const long double nl = n;
        const long double h = 1 / nl + problem.PredictorDistance / (nl - 1);
        return std::fabs(problem.Theta / std::sqrt(h)) < limit;
    };
    std::int32_t low = problem.Predictors + 2; // below the range: reachable by convention
    if (largest <= low) {
        return low;
    }
    if (reachable(largest)) {
        return largest;
    }
    // |delta| grows with n: bisection for the last reachable n.
    std::int32_t high = largest;
    // Low stays reachable (or the conventional start) and high unreachable until they are
    // neighbours. A result of Predictors + 2 means that no n in the range is reachable.
    while (high - low > 1) {
        const std::int32_t middle = low + (high - low) / 2;
        (reachable(middle) ? low : high) = middle;
    }
    return low;
}

long double RegressionLimitingPower(const TRegressionPowerProblem& problem) {
    CheckProblem(problem);
    if (problem.PatientDrawn) {
        return LimitingNormalPower(problem.Theta, problem.Alpha, problem.Alternative);
    }
    const tNormal_distribution normal(0, 1);
    const long double theta = problem.Theta;
    // A fixed patient's estimates settle on the true values, so the outcome becomes certain, or
    // even odds exactly at the critical value. For Less at alpha 0.05 the quantile is about
    // -1.645: Theta = -2 gives 1 and Theta = -1 gives 0.
    auto step = [](long double beyond) { return beyond > 0 ? 1.0L : beyond == 0 ? 0.5L : 0.0L; };
    switch (problem.Alternative) {
    case TAlternative::Less:
        return step(normal.Quantile(problem.Alpha) - theta);
    case TAlternative::Greater:
        return step(theta - normal.Quantile(1 - problem.Alpha));
    case TAlternative::TwoSided:
        return step(std::fabs(theta) - normal.Quantile(1 - problem.Alpha / 2));
    }
    return 0;
}

TSampleSizeResult RegressionSampleSize(const TRegressionPowerProblem& problem, double target) {
    CheckProblem(problem);
    if (!(target > 0 && target < 1)) {
        throw EArgumentError("The target power must lie between 0 and 1.");
    }
    TSampleSizeResult s;
    s.LimitingPower = RegressionLimitingPower(problem);
    // Power at or above the limit is not searched for. A fixed patient short of the critical value
    // has limit 0, so every target ends here.
    if (!(target < s.LimitingPower)) {
        s.BeyondLimit = true;
        return s;
    }
    // Captures s by reference, so each n the search asks about is recorded in Tried in the order
    // asked.
    auto power = [&](std::int32_t n) {
        const long double p = PowerAt(problem, n);
        s.Tried.push_back(ClosedFormPower(n, p));
        return p;
    };
    s.N = SmallestReachingN(problem.Predictors + 3, MaxRegressionSearchN, target, power);
    // No positive N means that the search failed; BeyondLimit is still false then, which tells
    // this apart from a target out of reach.
    s.Reached = s.N > 0;
    return s;
}
