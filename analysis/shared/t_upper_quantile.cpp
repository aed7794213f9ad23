// The upper quantile of Student's t distribution.
#include "analysis/shared/t_upper_quantile.h"

#include <cmath>
#include <numbers>

#include "analysis/shared/t_upper_tail.h"

long double TUpperQuantile(long double alpha, long double df) {
    using ld = long double;
    if (alpha > 0.5L) {
        return -TUpperQuantile(1 - alpha, df);
    }
    if (alpha == 0.5L) {
        return 0;
    }
    const ld log_alpha = std::log(alpha);
    const ld log_constant = std::lgamma((df + 1) / 2) - std::lgamma(df / 2) -
                            std::log(df * std::numbers::pi_v<ld>) / 2;
    ld low = 0;
    ld high = 1;
    // The tail at 0 is one half, above alpha here, so low starts on the correct side and the
    // doubling keeps it there. With df = 1 and alpha = 0.05 the tails at 1, 2, 4 and 8 are about
    // 0.25, 0.148, 0.078 and 0.040, which leaves the bracket 4 to 8 and a first guess of 6.
    while (TUpperTail(high, df) > alpha) {
        low = high;
        high *= 2;
    }
    ld u = (low + high) / 2;
    for (int step = 0; step < 200; ++step) {
        const ld tail = TUpperTail(u, df);
        const ld value = std::log(tail) - log_alpha; // falls as u grows
        if (value == 0) {
            return u;
        }
        if (value > 0) {
            low = u;
        } else {
            high = u;
        }
        const ld log_density = log_constant - (df + 1) / 2 * std::log1p(u * u / df);
        const ld slope = -std::exp(log_density - std::log(tail));
        ld next = u - value / slope;
        // Negated so that a NaN step, as from a tail that underflowed to 0, also falls back to
        // bisection.
        if (!(next > low && next < high)) {
            next = (low + high) / 2;
        }
        const ld change = std::fabs(next - u);
        u = next;
        if (change <= 1e-18L * u || high - low <= 1e-18L * high) {
            break;
        }
    }
    return u;
}
