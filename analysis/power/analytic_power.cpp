#include "analysis/power/analytic_power.h"

#include <cmath>

#include "analysis/shared/noncentral_t_power.h"
#include "analysis/shared/standard_normal_cdf.h"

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
    // Phi(x) = erfc(-x / sqrt 2) / 2 in extended precision, and the normal
    // quantile to a few units in the last place of a double down to the
    // smallest alpha (the library's quantile search stops near 1e-15).
    constexpr ld Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
    const auto phi = [](ld x) { return std::erfc(-x * Inverse_sqrt_2) / 2; };
    switch (alternative) {
    case TAlternative::Less:
        return phi(StandardNormalQuantile(alpha) - effect);
    case TAlternative::Greater:
        return phi(StandardNormalQuantile(alpha) + effect);
    case TAlternative::TwoSided:
        break;
    }
    const ld z = StandardNormalQuantile(alpha / 2);
    return phi(z - effect) + phi(z + effect);
}
