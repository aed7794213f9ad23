/*
 * Reduces the sum and the draws of a Monte Carlo sample to a p value, a percentage and limits on
 * two scales. The percentage and the two-sided p value share one helper, which turns a large
 * percentage to the other tail and reports that it did; the summary then mirrors the percentage
 * limits to match. The summary does not check its settings, so the check belongs before the
 * sampling.
 */
#include "analysis/shared/posterior_sample_summary.h"

#include <cmath>
#include <string>

#include "distrib/argument_checks.h"
#include "analysis/shared/monte_carlo_summary.h"

namespace {

constexpr std::int32_t MaxIterations = 100'000'000;

// 100 times the mean, turned to the smaller tail for two-sided.
long double PercentOf(long double sum, std::int32_t iterations, TAlternative alternative,
                      bool& turned) {
    long double percent = sum / iterations * 100;
    turned = false;
    if (alternative == TAlternative::TwoSided && percent > 50) {
        percent = 100 - percent;
        turned = true;
    }
    return percent;
}

} // namespace

long double PosteriorPValue(long double sum, std::int32_t iterations, TAlternative alternative) {
    if (alternative != TAlternative::TwoSided) {
        return sum / iterations;
    }
    // The flag is not needed here. A mean of 0.97 gives 97, turned to 3, and 3 / 50 = 0.06, twice
    // the tail of 0.03.
    bool turned = false;
    // At most 50 once turned, so the p is at most 1.
    return PercentOf(sum, iterations, alternative, turned) / 50;
}

TPosteriorSummary SummarizePosteriorSample(long double sum, std::vector<double>& p,
                                           std::vector<double>& z,
                                           const TMonteCarloSettings& settings,
                                           TLimitRounding rounding) {
    const std::int32_t k = settings.Iterations;
    TPosteriorSummary summary;
    bool turned = false;
    summary.Percent = PercentOf(sum, k, settings.Alternative, turned);
    summary.PValue = PosteriorPValue(sum, k, settings.Alternative);
    summary.Above = settings.Alternative == TAlternative::Greater || turned;

    std::int32_t low_position = 0;
    std::int32_t high_position = 0;
    QuantilePositions(k, settings.Level, low_position, high_position);
    // Positions run up to k, so p and z must each hold k values. Each is reordered on its own, so
    // p[i] and z[i] no longer belong to one draw afterwards.
    summary.ZLower = OrderStatistic(z, low_position);
    summary.ZUpper = OrderStatistic(z, high_position);
    const long double low = 100 * static_cast<long double>(OrderStatistic(p, low_position));
    const long double high = 100 * static_cast<long double>(OrderStatistic(p, high_position));
    // Subtracting from 100 reverses the order, so the limits swap: 90 and 99 become 1 and 10. The
    // z limits stay unturned.
    if (turned) {
        summary.PercentLower = 100 - high;
        summary.PercentUpper = 100 - low;
    } else {
        summary.PercentLower = low;
        summary.PercentUpper = high;
    }
    if (rounding == TLimitRounding::Double) {
        summary.PercentLower = static_cast<double>(summary.PercentLower);
        summary.PercentUpper = static_cast<double>(summary.PercentUpper);
    }
    return summary;
}

void CheckMonteCarloSettings(const TMonteCarloSettings& settings) {
    if (settings.Iterations < 1 || settings.Iterations > MaxIterations) {
        throw EArgumentError("The number of iterations must be a whole number from 1 to " +
                             std::to_string(MaxIterations) + "; it is " +
                             std::to_string(settings.Iterations) + ".");
    }
    // Written as a negated range so that a NaN level is refused too.
    if (!(settings.Level > 0.5 && settings.Level < 1)) {
        throw EArgumentError("The level of the intervals must lie strictly between 0.5 and 1.");
    }
}
