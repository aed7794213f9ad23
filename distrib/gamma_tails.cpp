// Both tails of the regularized incomplete gamma function.
#include "gamma_tails.h"

#include <cmath>
#include <limits>

#include "fp_faults.h"
#include "stirling_correction.h"

namespace {

using ld = long double;

// log(x^a e^-x / Gamma(a)).
ld Log_gamma_front(ld a, ld x) {
    constexpr ld Log_2_pi = 1.837877066409345483560659472811235280L;
    const ld d = x - a;
    const ld u = d / a;
    // Since d = a u, both forms are equal; near x = a, log1p keeps the small u that rounding x / a
    // would blur. With a = 100 and x = 101, u = 0.01 and main = 100 (0.00995033 - 0.01), about
    // -0.004967.
    const ld main = std::fabs(u) < 0.5L ? a * (std::log1p(u) - u) : a * std::log(x / a) - d;
    return main + (std::log(a) - Log_2_pi) / 2 - Stirling_correction(a);
}

} // namespace

TGammaTails Gamma_tails(ld a, ld x) {
    TGammaTails tails;
    // A NaN x also leaves here, with the defaults 0 and 1.
    if (!(x > 0)) {
        return tails;
    }
    const ld eps = std::numeric_limits<ld>::epsilon();
    const ld log_front = Log_gamma_front(a, x);
    if (x < a + 1) {
        // P = front / a * sum_n x^n / ((a + 1) ... (a + n)).
        ld term = 1;
        ld sum = 1;
        for (int n = 1; n <= 1'000'000; ++n) {
            // x < a + 1 keeps this factor below 1, so the terms shrink from the first on.
            term *= x / (a + n);
            sum += term;
            if (term < sum * eps) {
                tails.Lower = std::exp(log_front) / a * sum;
                tails.Upper = 1 - tails.Lower;
                return tails;
            }
        }
        throw EMathError("The incomplete gamma function's series did not converge.");
    }
    // Q = front * 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - ...)), by Lentz.
    const ld tiny = 1e-4000L;
    ld b = x + 1 - a;
    // c starts huge so that an / c vanishes in the first step.
    ld c = 1 / tiny;
    ld d = 1 / b;
    ld h = d;
    for (int i = 1; i <= 1'000'000; ++i) {
        // For a whole a this is 0 at i = a and the fraction ends there: a = 1 gives h = 1 / x and
        // Upper = x e^-x / x = e^-x.
        const ld an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // tiny stands in for a zero, since d is inverted below and c divides in the next round.
        d = std::fabs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1 / d;
        const ld step = d * c;
        h *= step;
        if (std::fabs(step - 1) < eps) {
            tails.Upper = std::exp(log_front) * h;
            tails.Lower = 1 - tails.Upper;
            return tails;
        }
    }
    throw EMathError("The incomplete gamma function's continued fraction did not converge.");
}

ld Chi_square_upper_tail(ld x, ld nu) {
    if (!(x > 0)) {
        return 1;
    }
    // nu = 2 and x = 4 give Q(1, 2) = e^-2, about 0.135.
    return Gamma_tails(nu / 2, x / 2).Upper;
}
