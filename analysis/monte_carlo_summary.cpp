/*
 * Reduces a Monte Carlo sample to a p value, a percentage and two quantile intervals. The p value
 * and percentage come from the running sums, while the limits are read from the sorted arrays, so
 * sorting cannot alter the means. SummarizeMonteCarlo does not check its settings;
 * CheckMonteCarloSettings has to be called beforehand.
 */
#include "monte_carlo_summary.h"

#include <cmath>
#include <string>

#include "distrib/argument_checks.h"
#include "matrix_handling/quick_sort.h"

namespace {

constexpr std::int32_t MaxIterations = 100'000'000;

// Clamped to 1..iterations so that it is a valid 1-based index: 10 iterations with q = 0.025 give
// 0.25, which rounds to 0 and becomes 1.
int Position(std::int32_t iterations, double q) {
    const int position = static_cast<int>(std::nearbyint(iterations * q));
    return position < 1 ? 1 : (position > iterations ? iterations : position);
}

// The mean of p_i as a percentage, turned to the smaller tail, and whether
// it was turned: the two-sided test's tail.
long double TwoSidedPercent(const TMonteCarloSums& sums, std::int32_t iterations, bool& upper) {
    long double percent = sums.Below / iterations * 100;
    upper = false;
    if (percent > 50) {
        percent = 100 - percent;
        upper = true;
    }
    return percent;
}

} // namespace

long double MonteCarloPValue(const TMonteCarloSums& sums, std::int32_t iterations,
                             TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less:
        return sums.Below / iterations;
    case TAlternative::Greater:
        return sums.Above / iterations;
    case TAlternative::TwoSided:
        break;
    }
    bool upper = false;
    // Computed as the Bayesian standardized difference test computes its p.
    return static_cast<double>(TwoSidedPercent(sums, iterations, upper) / 50);
}

TMonteCarloSummary SummarizeMonteCarlo(const TMonteCarloSums& sums, TDoubleArray& p,
                                       TDoubleArray& z, const TMonteCarloSettings& settings) {
    const std::int32_t k = settings.Iterations;
    TMonteCarloSummary summary;
    summary.PValue = MonteCarloPValue(sums, k, settings.Alternative);
    bool upper = settings.Alternative == TAlternative::Greater;
    switch (settings.Alternative) {
    case TAlternative::Less:
        summary.Percent = 100 * summary.PValue;
        break;
    case TAlternative::Greater:
        summary.Percent = 100 * summary.PValue;
        break;
    case TAlternative::TwoSided:
        // Overwrites upper with the tail the sample favours, which also decides below whether the
        // limits are turned.
        summary.Percent = TwoSidedPercent(sums, k, upper);
        break;
    }
    const double alpha = 1 - settings.Level;
    const int low_position = Position(k, alpha / 2);
    const int high_position = Position(k, 1 - alpha / 2);
    QuickSort(1, k, p);
    const long double low = 100 * static_cast<long double>(p(low_position));
    const long double high = 100 * static_cast<long double>(p(high_position));
    // Taking the complement reverses the order, so the limits swap: quantiles of 90 and 99 become
    // limits of 1 and 10.
    if (upper) {
        summary.PercentLower = static_cast<double>(100 - high);
        summary.PercentUpper = static_cast<double>(100 - low);
    } else {
        summary.PercentLower = static_cast<double>(low);
        summary.PercentUpper = static_cast<double>(high);
    }
    // p and z are sorted separately, so afterwards equal positions no longer belong to the same
    // iteration.
    QuickSort(1, k, z);
    summary.ZLower = z(low_position);
    summary.ZUpper = z(high_position);
    return summary;
}

void CheckMonteCarloSettings(const TMonteCarloSettings& settings) {
    if (settings.Iterations < 1 || settings.Iterations > MaxIterations) {
        throw EArgumentError("The number of iterations must be a whole number from 1 to " +
                             std::to_string(MaxIterations) + "; it is " +
                             std::to_string(settings.Iterations) + ".");
    }
    // Written as a negated condition so that a NaN level is rejected too.
    if (!(settings.Level > 0.5 && settings.Level < 1)) {
        throw EArgumentError("The level of the intervals must lie strictly between 0.5 and 1.");
    }
}
