#include "analysis/power/analytic_power.h"

#include <cmath>

#include "analysis/shared/noncentral_t_power.h"
#include "distrib/normal_distribution.h"

namespace {

// A power far out in a tail may come out a rounding error below 0 or above 1.
long double AsProbability(long double power) {
    return power < 0 ? 0.0L : (power > 1 ? 1.0L : power);
}

long double TPower(long double effect, std::int32_t n, double alpha, TAlternative alternative) {
    using ld = long double;
    const ld df = n - 1;
    const ld delta = effect / std::sqrt((static_cast<ld>(n) + 1) / n);
    return NoncentralTPower(df, delta, 1, alpha, alternative);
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
        return normal.Distribution_function(normal.Quantile(alpha) + effect);
    case TAlternative::TwoSided:
        break;
    }
    const ld z = normal.Quantile(static_cast<ld>(alpha) / 2);
    return normal.Distribution_function(z - effect) + normal.Distribution_function(z + effect);
}
