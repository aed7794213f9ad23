// Student's t upper tail through the regularized incomplete beta function.
#include "analysis/shared/t_upper_tail.h"

#include <cmath>
#include <limits>

namespace {

using ld = long double;

// The continued fraction of I_x(a, b) after its prefactor, by the modified
// Lentz method; it converges fast for x < (a + 1) / (a + b + 2).
ld BetaFraction(ld a, ld b, ld x) {
    const ld tiny = 1e-4000L;
    const ld eps = std::numeric_limits<ld>::epsilon();
    ld c = 1;
    ld d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) {
        d = tiny;
    }
    d = 1 / d;
    ld h = d;
    for (int m = 1; m <= 1'000'000; ++m) {
        const ld m2 = 2 * static_cast<ld>(m);
        ld aa = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
        d = 1 + aa * d;
        d = std::fabs(d) < tiny ? tiny : d;
        c = 1 + aa / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
        d = 1 + aa * d;
        d = std::fabs(d) < tiny ? tiny : d;
        c = 1 + aa / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1 / d;
        const ld step = d * c;
        h *= step;
        if (std::fabs(step - 1) < eps) {
            break;
        }
    }
    return h;
}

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
        return std::exp(log_front) * BetaFraction(a, b, x) / 2;
    }
    // I_x(a, b) = 1 - I_{1-x}(b, a).
    const ld log_front = b * log_one_minus_x + a * log_x - std::log(b) - LogBetaHalf(a);
    return (1 - std::exp(log_front) * BetaFraction(b, a, one_minus_x)) / 2;
}

} // namespace

long double TUpperTail(long double t, long double df) {
    if (t >= 0) {
        return UpperTailOfPositive(t, df);
    }
    return 1 - UpperTailOfPositive(-t, df);
}
