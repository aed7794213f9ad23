// The interval on an effect size by an accurate search on the non-centrality
// of the non-central t distribution.
#include "analysis/shared/noncentrality_interval.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "analysis/case_too_extreme.h"
#include "analysis/deficit_interval.h"
#include "distrib/locale_free_number.h"
#include "distrib/non_central_t_tail.h"

namespace {

using ld = long double;
using tFunction = std::function<ld(ld)>;

constexpr ld Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
constexpr ld Half_log_2_pi = 0.918938533204672741780329736405617640L;

// The standard normal quantile for 0 < p <= 0.5 by the rational approximation
// of Abramowitz and Stegun 26.2.23 (error below 4.5e-4): only a starting
// point for the search.
ld Rough_normal_quantile(ld p) {
    const ld t = std::sqrt(-2 * std::log(p));
    return -(t - (2.515517L + 0.802853L * t + 0.010328L * t * t) /
                     (1 + 1.432788L * t + 0.189269L * t * t + 0.001308L * t * t * t));
}

// The root of h in [a, b], h(a) and h(b) of opposite signs (or one 0), by
// Brent's method (Brent 1973, "Algorithms for minimization without
// derivatives", ch. 4): inverse quadratic interpolation or secant steps,
// falling back to bisection, until the bracket is a few units in the last
// place of the extended type wide.
ld Brent_root(const tFunction& h, ld a, ld b, ld fa, ld fb) {
    if (fa == 0) {
        return a;
    }
    ld c = a;
    ld fc = fa;
    ld d = b - a;
    ld e = d;
    for (int iteration = 0; iteration < 300; ++iteration) {
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const ld tolerance = 2 * LDBL_EPSILON * std::fabs(b) + 1e-30L;
        const ld m = (c - b) / 2;
        if (std::fabs(m) <= tolerance || fb == 0) {
            break;
        }
        if (std::fabs(e) < tolerance || std::fabs(fa) <= std::fabs(fb)) {
            d = m;
            e = m;
        } else {
            const ld s = fb / fa;
            ld p = 0;
            ld q = 0;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const ld qa = fa / fc;
                const ld r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2 * p < 3 * m * q - std::fabs(tolerance * q) && p < std::fabs(e * q / 2)) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0 ? tolerance : -tolerance);
        fb = h(b);
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
    }
    return b;
}

// The root of an increasing h in [low, high] (h(low) <= 0 <= h(high), known
// without evaluation), bracketed from a guess by steps that double, then
// found by Brent's method.
ld Increasing_root(const tFunction& h, ld guess, ld step, ld low, ld high) {
    guess = std::fmin(std::fmax(guess, low), high);
    const ld at_guess = h(guess);
    if (at_guess == 0) {
        return guess;
    }
    ld near = guess;
    ld at_near = at_guess;
    const ld direction = at_guess < 0 ? 1 : -1;
    for (;;) {
        const ld bound = direction > 0 ? high : low;
        const ld far = direction > 0 ? std::fmin(near + step, high) : std::fmax(near - step, low);
        const ld at_far = h(far);
        if ((at_far > 0) != (at_near > 0) || at_far == 0) {
            return Brent_root(h, near, far, at_near, at_far);
        }
        if (far == bound) {
            return far; // the sign known at the bound is lost in rounding there
        }
        near = far;
        at_near = at_far;
        step *= 2;
    }
}

// 1 - level for a level typed as a short decimal. The double nearest 0.9999
// lies 1.1e-17 above it, so 1 - level taken from the double is 1.1e-13
// relative off the 1e-4 meant, which the limits, far out in a tail, magnify
// tenfold. The complement is therefore rounded to the decimals of the
// level's shortest representation (at most 17; 10^k is exact in the extended
// type, and 1 - level is exact for a level above one half).
ld Level_complement(double level) {
    // The shortest "%.*g" text that reads back to the level, in the C
    // locale.
    const std::string shortest = ShortestCNumber(level);
    const std::size_t point = shortest.find('.');
    const ld complement = 1 - static_cast<ld>(level);
    if (point == std::string::npos || shortest.find_first_of("eE") != std::string::npos) {
        return complement;
    }
    const int decimals = static_cast<int>(shortest.size() - point - 1);
    const ld scale = std::pow(10.0L, decimals);
    return std::round(complement * scale) / scale;
}

// The tail probability of each limit.
ld Tail_probability(double level, bool two_sided) {
    const ld alpha = Level_complement(level);
    return two_sided ? alpha / 2 : alpha;
}

// The spread of the non-central t about its non-centrality, roughly.
ld Rough_spread(ld c, ld df) {
    return std::sqrt(1 + c * c / (2 * df));
}

// The non-centrality delta <= Noncentrality_reach with P(T <= c; delta) = q,
// found on h(delta) = log q - log P(T <= c; delta), which is small and keeps
// its digits there, and increases in delta. Halley's method (cubic
// convergence; Traub 1964, "Iterative methods for the solution of
// equations", 8.6) with h and its two derivatives from the tail's quadrature,
// started from the normal approximation of the quantile (a relative error of
// a few 1e-3). The steps are taken on the rough tail (1e-10 relative) until
// one is below 1e-3 of the spread, which leaves the point within about 1e-10
// of the root; then on the full tail, where each step cubes the error: once
// a step is below 1e-7 of the spread the point it reaches is the root to
// about 1e-21 of the spread, beneath the rounding of the tail itself, and is
// taken without another evaluation. Two rough evaluations and one or two
// full ones in all. A bracket is kept from the signs of the full h; a step
// that leaves it, a slope that is not positive or more than Halley_steps
// steps hand the search to the bracketing search and Brent's method above,
// from the last point.
constexpr int Halley_steps = 12;

ld Upper_noncentrality(ld c, ld df, ld q) {
    const ld log_q = std::log(q);
    // log P(T <= c; delta) decreases in delta: the root of its negative.
    const tFunction h = [&](ld delta) { return log_q - LogNonCentralTLowerTail(c, df, delta); };
    const ld spread = Rough_spread(c, df);
    ld low = -Noncentrality_reach;
    ld high = Noncentrality_reach;
    // The start: P(T <= c) ~ Phi((c - delta) / spread), with the normal
    // quantile refined by one Newton step.
    ld z = Rough_normal_quantile(q);
    z -= (0.5L * std::erfc(-z * Inverse_sqrt_2) - q) / std::exp(-0.5L * z * z - Half_log_2_pi);
    ld delta = std::fmin(std::fmax(c - z * spread, low), high);
    bool rough = true;
    for (int step = 0; step < Halley_steps; ++step) {
        const TNonCentralTLowerTailSlopes tail = LogNonCentralTLowerTailSlopes(c, df, delta, rough);
        const ld value = log_q - tail.Log;
        if (!rough) {
            if (value == 0) {
                return delta;
            }
            if (value < 0) {
                low = delta;
            } else {
                high = delta;
            }
        }
        const ld first = -tail.First;
        const ld second = -tail.Second;
        // Halley's step -2 h h' / (2 h'^2 - h h''), Newton's where the
        // denominator is not of the slope's sign.
        // A slope that is not positive (the tail's derivative underflows far
        // out) gives no step: it is not divided by, so that no floating-point
        // fault is raised for a point the bracketing search then takes over.
        const ld denominator = 2 * first * first - value * second;
        ld change = 0;
        if (first > 0) {
            change = denominator > 0 ? -2 * value * first / denominator : -value / first;
        }
        const ld next = delta + change;
        const bool usable = first > 0 && std::isfinite(second) && next > low && next < high;
        if (rough) {
            // The rough tail's signs are not trusted for the bracket; a step
            // it cannot take is taken again on the full tail from here.
            if (usable) {
                delta = next;
            }
            rough = usable && std::fabs(change) > 1e-3L * spread;
            continue;
        }
        if (first > 0 && std::fabs(change) <= 1e-7L * spread) {
            // The root, unless rounding took the last step across the
            // bracket's end (this point).
            return next > low && next < high ? next : delta;
        }
        if (!usable) {
            break;
        }
        delta = next;
    }
    return Increasing_root(h, delta, spread / 4, low, high);
}

// log P(T <= t; delta) bounded above without the quadrature, for 0 <= t and
// t s0 - delta = -40 with s0 > 1: P(T <= t) = E[Phi(t S - delta)] is at most
// P(S > s0) + Phi(-40), and P(S > s0) = P(V > nu s0^2) is at most
// exp(-nu/2 (x - 1 - log x)), x = s0^2 (the Chernoff bound of the
// chi-square's upper tail). The larger of the two logarithms plus log 2;
// 0 (no bound) where s0 would not exceed 1.
ld Log_tail_bound(ld t, ld nu, ld delta) {
    constexpr ld Log_phi_at_minus_40 = -804.6084420137537882L; // log Phi(-40), rounded up
    const ld s0 = (delta - 40) / t;
    if (!(t > 0) || !(s0 > 1)) {
        return 0;
    }
    const ld x = s0 * s0;
    const ld log_chi_tail = -nu / 2 * (x - 1 - std::log(x));
    return std::fmax(log_chi_tail, Log_phi_at_minus_40) + std::log(2.0L);
}

// Whether both limits for c lie within +-Noncentrality_reach: the upper one
// does when P(T <= c; reach) <= q, the lower one when P(T <= -c; reach) <= q
// (by the reflection T -> -T), and both when the first holds for |c|. A
// bound far below q settles it without the quadrature (the tail computed is
// within 1e-15 of the true one, so below q as well).
bool Within_reach(ld c, ld df, ld q) {
    const ld log_q = std::log(q);
    if (Log_tail_bound(std::fabs(c), df, Noncentrality_reach) < log_q - 1) {
        return true;
    }
    return LogNonCentralTLowerTail(std::fabs(c), df, Noncentrality_reach) <= log_q;
}

} // namespace

TNoncentralityLimits NoncentralityLimits(ld c, ld df, double level, bool two_sided) {
    const ld q = Tail_probability(level, two_sided);
    if (!Within_reach(c, df, q)) {
        throw ECaseTooExtreme(DeficitIntervalRefusal);
    }
    TNoncentralityLimits limits;
    limits.Upper = Upper_noncentrality(c, df, q);
    // P(T > c; delta) = P(-T <= -c; -delta), -T the non-central t at -delta.
    limits.Lower = -Upper_noncentrality(-c, df, q);
    return limits;
}

ld NoncentralityAtLowerTail(ld c, ld df, ld q) {
    if (q <= 0.5L) {
        return Upper_noncentrality(c, df, q);
    }
    // P(T <= c; delta) = q is P(-T <= -c; -delta) = 1 - q.
    return -Upper_noncentrality(-c, df, 1 - q);
}

double ObservedNoncentrality(double score, double mean, double sd, double n) {
    const ld root_n = std::sqrt(static_cast<ld>(n));
    return static_cast<double>(root_n * ((static_cast<ld>(score) - mean) / sd));
}

TNoncentralityInterval NoncentralityInterval(double c, double n, double level, bool two_sided) {
    const ld root_n = std::sqrt(static_cast<ld>(n));
    const TNoncentralityLimits limits =
        NoncentralityLimits(c, static_cast<ld>(n) - 1, level, two_sided);
    TNoncentralityInterval interval;
    interval.ZLower = limits.Lower / root_n;
    interval.ZUpper = limits.Upper / root_n;
    return interval;
}

ld ObservedReach(ld c, ld df, double level, bool two_sided) {
    const ld q = Tail_probability(level, two_sided);
    if (!std::isfinite(c) || Within_reach(c, df, q)) {
        return 0;
    }
    // The largest |c| within reach: the q-quantile of the non-central t at
    // the reach, where log P(T <= t) - log q (increasing in t) is 0. It lies
    // below the reach for every level (the quantile of a tail below one half)
    // and above 0.
    const tFunction h = [&](ld t) {
        return LogNonCentralTLowerTail(t, df, Noncentrality_reach) - std::log(q);
    };
    const ld spread = Rough_spread(Noncentrality_reach, df);
    return Increasing_root(h, Noncentrality_reach + Rough_normal_quantile(q) * spread,
                           spread / 4, 0, std::fabs(c));
}

void CheckIntervalReach(double c, ld z, double n, double level, bool two_sided,
                        const std::string& refusal, const std::string& what) {
    const ld reach_c = ObservedReach(c, static_cast<ld>(n) - 1, level, two_sided);
    if (reach_c > 0) {
        RefuseBeyondReach(reach_c / std::sqrt(static_cast<ld>(n)), z, n, refusal, what);
    }
}
