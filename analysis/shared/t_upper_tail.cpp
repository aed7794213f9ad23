// Student's t upper tail through the regularized incomplete beta function.
#include "analysis/shared/t_upper_tail.h"

#include <cmath>

#include "distrib/beta_tails.h"

namespace {

using ld = long double;

// log B(a, 1/2) - the difference of log gammas loses digits for large a, so
// there log Gamma(a + 1/2) - log Gamma(a) is taken from its asymptotic series
// 1/2 log a - 1/(8a) + 1/(192 a^3) - ..., the next term below 1e-23 there.
ld LogBetaHalf(ld a) {
    if (a >= 1e4L) {
        return std::lgamma(0.5L) - (0.5L * std::log(a) - 1 / (8 * a) + 1 / (192 * a * a * a));
    }
    return std::lgamma(a) + std::lgamma(0.5L) - std::lgamma(a + 0.5L);
}

// P(T > t) for t >= 0.
ld UpperTailOfPositive(ld t, ld df) {
    const ld a = df / 2;
    const ld b = 0.5L;
    const ld t2 = t * t;
    if (t2 == 0) {
        return 0.5L;
    }
    const ld x = df / (df + t2);
    const ld one_minus_x = t2 / (df + t2);
    const ld log_x = -std::log1p(t2 / df);
    const ld log_one_minus_x = std::log(one_minus_x);
    if (x < (a + 1) / (a + b + 2)) {
        // I_x(a, b) = x^a (1-x)^b / (a B(a, b)) * fraction.
        const ld log_front = a * log_x + b * log_one_minus_x - std::log(a) - LogBetaHalf(a);
        return std::exp(log_front) * Beta_continued_fraction(a, b, x) / 2;
    }
    // I_x(a, b) = 1 - I_{1-x}(b, a).
    const ld log_front = b * log_one_minus_x + a * log_x - std::log(b) - LogBetaHalf(a);
    return (1 - std::exp(log_front) * Beta_continued_fraction(b, a, one_minus_x)) / 2;
}

} // namespace

long double TUpperTail(long double t, long double df) {
    if (t >= 0) {
        return UpperTailOfPositive(t, df);
    }
    return 1 - UpperTailOfPositive(-t, df);
}
