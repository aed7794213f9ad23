// Both tails of the regularized incomplete beta function.
#include "beta_tails.h"

#include <cmath>
#include <limits>

#include "fp_faults.h"
#include "stirling_correction.h"

namespace {

using ld = long double;

// a log(x / x0), through log1p where x lies near x0.
ld Scaled_log_ratio(ld a, ld x, ld x0) {
    const ld d = x - x0;
    // Near x0 the quotient is close to 1 and its logarithm would lose digits, so log1p gets the
    // small difference itself. With x0 = 0.5 this holds for x between 0.25 and 0.75.
    if (std::fabs(d) < x0 / 2) {
        return a * std::log1p(d / x0);
    }
    return a * std::log(x / x0);
}


} // namespace

long double Beta_continued_fraction(long double a, long double b, long double x) {
    const ld tiny = 1e-4000L;
    const ld eps = std::numeric_limits<ld>::epsilon();
    ld c = 1;
    ld d = 1 - (a + b) * x / (a + 1);
    // A denominator of zero would make the inverse infinite; tiny replaces it here and at each
    // later level.
    if (std::fabs(d) < tiny) {
        d = tiny;
    }
    d = 1 / d;
    ld h = d;
    for (int m = 1; m <= 1'000'000; ++m) {
        const ld m2 = 2 * static_cast<ld>(m);
        // Each pass takes two coefficients, an even and an odd one, and tests convergence after
        // the second. For a = b = 1 the even one is 0, the odd one leaves step at 1, and the first
        // pass returns 1 / (1 - x).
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
            return h;
        }
    }
    throw EMathError("The incomplete beta function's continued fraction did not converge.");
}

ld Log_beta_front(ld x, ld y, ld a, ld b) {
    constexpr ld Half_log_2_pi = 0.918938533204672741780329736405617640L;
    const ld sum = a + b;
    const ld x0 = a / sum;
    // Formed from b, as 1 - x0 would lose digits where b is much smaller than a.
    const ld y0 = b / sum;
    return Scaled_log_ratio(a, x, x0) + Scaled_log_ratio(b, y, y0) +
           std::log(a * b / sum) / 2 - Half_log_2_pi -
           (Stirling_correction(a) + Stirling_correction(b) - Stirling_correction(sum));
}

TBetaTails Beta_tails(ld x, ld y, ld a, ld b) {
    TBetaTails tails;
    if (!(x > 0)) {
        return tails;
    }
    if (!(y > 0)) {
        tails.Lower = 1;
        tails.Upper = 0;
        return tails;
    }
    const ld log_front = Log_beta_front(x, y, a, b);
    // The front is the same for both sides; only the divisor, a or b, differs. For a = 2 and b = 6
    // the limit is 0.3: x = 0.2 computes Lower directly, x = 0.5 computes Upper with a and b
    // swapped.
    if (x < (a + 1) / (a + b + 2)) {
        tails.Lower = std::exp(log_front - std::log(a)) * Beta_continued_fraction(a, b, x);
        tails.Upper = 1 - tails.Lower;
    } else {
        tails.Upper = std::exp(log_front - std::log(b)) * Beta_continued_fraction(b, a, y);
        tails.Lower = 1 - tails.Upper;
    }
    return tails;
}
