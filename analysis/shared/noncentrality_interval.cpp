// The interval on an effect size by a search on the non-centrality of the
// non-central t distribution; the arithmetic mirrors DeficitInterval step for
// step so that both give the same bits at the same level.
#include "analysis/shared/noncentrality_interval.h"

#include <cmath>

#include "analysis/deficit_interval.h"

double ObservedNoncentrality(double score, double mean, double sd, double n) {
    const long double root_n = std::sqrt(static_cast<long double>(n));
    return static_cast<double>(root_n * ((static_cast<long double>(score) - mean) / sd));
}

TNoncentralityInterval NoncentralityInterval(double c, double n, double confidence) {
    const long double root_n = std::sqrt(static_cast<long double>(n));
    const long double level = static_cast<long double>(confidence) / 100;
    const double p_lower = static_cast<double>((1 - level) / 2 + level);
    const double p_upper = static_cast<double>((1 - level) / 2);

    const long double df = static_cast<long double>(n) - 1;
    const double delta_lower = static_cast<double>(FindNoncentrality(df, c, p_lower));
    const double delta_upper = static_cast<double>(FindNoncentrality(df, c, p_upper));

    TNoncentralityInterval interval;
    interval.ZLower = delta_lower / root_n;
    interval.ZUpper = delta_upper / root_n;
    return interval;
}
