// Empirical quantiles of a Monte Carlo sample by the nearest-rank rule.
#include "analysis/shared/monte_carlo_summary.h"

#include <algorithm>
#include <cmath>

void QuantilePositions(std::int32_t draws, double level, std::int32_t& low, std::int32_t& high) {
    const double tail = (1 - level) / 2;
    low = static_cast<std::int32_t>(std::nearbyint(draws * tail));
    high = static_cast<std::int32_t>(std::nearbyint(draws * (1 - tail)));
    // Few draws can round to position 0: 10 draws at level 0.95 give 0.25, hence 0, raised here to
    // 1. The bounds need draws >= 1.
    low = std::clamp(low, std::int32_t{1}, draws);
    high = std::clamp(high, std::int32_t{1}, draws);
}

double OrderStatistic(std::vector<double>& sample, std::int32_t position) {
    const auto nth = sample.begin() + (position - 1);
    // Only this position is settled, so each further quantile needs its own call.
    std::nth_element(sample.begin(), nth, sample.end());
    return *nth;
}
