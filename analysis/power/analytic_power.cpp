/*
 * Computes the chance that a test rejects, given the patient's expected deviation. TPower takes
 * critical values from the central t distribution and evaluates them under the shifted one, and
 * AnalyticTPower clamps the result. LimitingNormalPower does the same with the normal
 * distribution, where the number of controls plays no part.
 */
#include "analysis/power/analytic_power.h"

#include <cmath>

#include "distrib/non_central_t_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/t_distribution.h"

namespace {

// A power far out in a tail may come out a rounding error below 0 or above 1.
long double AsProbability(long double power) {
    return power < 0 ? 0.0L : (power > 1 ? 1.0L : power);
}

long double TPower(long double effect, std::int32_t n, double alpha, TAlternative alternative) {
    using ld = long double;
    const ld df = n - 1;
    const ld delta = effect / std::sqrt((static_cast<ld>(n) + 1) / n);
    const tT_distribution t(df);
    const tNon_central_t_distribution t_prime(df, delta);
    switch (alternative) {
    case TAlternative::Less:
        return t_prime.Distribution_function(t.Quantile(alpha));
    case TAlternative::Greater:
        // alpha is widened first so that 1 - alpha is not rounded to double.
        return 1 - t_prime.Distribution_function(t.Quantile(1 - static_cast<ld>(alpha)));
    case TAlternative::TwoSided:
        break;
    }
    const ld lower = t.Quantile(static_cast<ld>(alpha) / 2);
    const ld upper = t.Quantile(1 - static_cast<ld>(alpha) / 2);
    // Rejections in both tails count, including the one opposite the effect; with effect 0 the sum
    // is alpha.
    return t_prime.Distribution_function(lower) + (1 - t_prime.Distribution_function(upper));
}

} // namespace

long double AnalyticTPower(long double effect, std::int32_t n, double alpha,
                           TAlternative alternative) {
    return AsProbability(TPower(effect, n, alpha, alternative));
}

long double LimitingNormalPower(long double effect, double alpha, TAlternative alternative) {
    using ld = long double;
    const tNormal_distribution normal(0.0L, 1.0L);
    switch (alternative) {
    case TAlternative::Less:
        return normal.Distribution_function(normal.Quantile(alpha) - effect);
    case TAlternative::Greater:
        // By symmetry this equals one minus the distribution function at the upper critical value
        // less effect.
        return normal.Distribution_function(normal.Quantile(alpha) + effect);
    case TAlternative::TwoSided:
        break;
    }
    const ld z = normal.Quantile(static_cast<ld>(alpha) / 2);
    return normal.Distribution_function(z - effect) + normal.Distribution_function(z + effect);
}
