// Interval estimate on the percentage of the control population below the
// patient. The observed c = sqrt(n) (x* - mean) / sd is a draw from a
// non-central t with n - 1 degrees of freedom and non-centrality sqrt(n) z;
// the two non-centralities that put c at the upper and at the lower tail
// probability are found by bracketing and bisection, and each is turned into a
// percentage through a standard normal distribution function computed by
// Simpson's rule.
//
// The bisection's comparisons far from the root are settled without their
// quantile (each a search of its own over the series): the root is located
// first by the accurate search, and only the few midpoints within about 1e-8
// of it are evaluated, so the search returns the same midpoint, bit for bit,
// with a handful of series evaluations instead of some forty quantiles.
//
// Values the search keeps between steps (c, the tail probabilities, the two
// non-centralities, the integration stages) are held as doubles; the
// arithmetic between them is extended.
#include "analysis/deficit_interval.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/case_too_extreme.h"
#include "analysis/shared/noncentrality_interval.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/locale_free_number.h"
#include "distrib/non_central_t_distribution.h"

namespace {

// Running state of the trapezoidal refinement. Per thread, so that cases
// computed side by side on several threads do not disturb each other.
thread_local int Stage_points = 0;
thread_local double Stage_estimate = 0;

// The bracketing stops with an error beyond the non-centrality the accurate
// search also reaches (Noncentrality_reach). A distribution function of the
// non-central t costs about 18 sqrt(delta^2 / 2) series steps, and the search
// evaluates it thousands of times: at this bound one interval takes a few
// seconds. It is reached only when the patient's score lies thousands of
// control standard deviations from the mean (for n = 20, |z| above about
// 1800), where every percentage prints as 0 or 100.
void Check_search_limit(long double delta) {
    if (std::fabs(delta) > Noncentrality_reach) {
        throw ECaseTooExtreme(DeficitIntervalRefusal);
    }
}

} // namespace

void CheckNoncentralityReach(double c, long double z, double n, const std::string& refusal,
                             const std::string& what) {
    // A c that is not finite is left to the caller's test of the case, whose
    // floating-point fault names the values.
    if (!std::isfinite(c) || std::fabs(static_cast<long double>(c)) <= Noncentrality_reach) {
        return;
    }
    RefuseBeyondReach(Noncentrality_reach / std::sqrt(static_cast<long double>(n)), z, n,
                      refusal, what);
}

void RefuseBeyondReach(long double reach, long double z, double n, const std::string& refusal,
                       const std::string& what) {
    // The reach to three significant digits, cut (not rounded) above 100 so
    // that the z scores named are all within it.
    const std::string reach_text =
        reach >= 100 ? FormatCNumber("%.0Lf", std::floor(reach)) : FormatCNumber("%.3Lg", reach);
    throw ECaseTooExtreme(refusal + FormatCNumber(" With %.0f controls", n) +
                          " it is found for z scores from -" + reach_text + " to " + reach_text +
                          "; " + what + " is " + FormatCNumber("%.4Lg", z) + ".");
}

void DeficitInterval(bool two_sided, long double& upper, long double& lower, double score,
                     double control_mean, double control_sd, double n, double confidence,
                     const TRunContext& context) {
    const long double root_n = std::sqrt(static_cast<long double>(n));
    const double c = static_cast<double>(
        root_n * ((static_cast<long double>(score) - control_mean) / control_sd));

    double p_lower = 0;
    double p_upper = 0;
    const long double level = static_cast<long double>(confidence) / 100;
    if (two_sided) {
        p_lower = static_cast<double>((1 - level) / 2 + level);
        p_upper = static_cast<double>((1 - level) / 2);
    } else {
        p_lower = static_cast<double>(level);
        p_upper = static_cast<double>(1 - level);
    }

    const long double df = static_cast<long double>(n) - 1;
    const double delta_lower = static_cast<double>(FindNoncentrality(df, c, p_lower));
    const double delta_upper = static_cast<double>(FindNoncentrality(df, c, p_upper));

    upper = 100 *
            static_cast<long double>(NormalCdf(static_cast<double>(delta_upper / root_n), context));
    lower = 100 *
            static_cast<long double>(NormalCdf(static_cast<double>(delta_lower / root_n), context));
}

namespace {

// Non-centralities whose comparison in the search is known without its
// quantile: at every delta <= Below the p-quantile lies below t, at every
// delta >= Above above it. Known is false when nothing is settled.
struct TSettledComparisons {
    bool Known = false;
    long double Below = 0;
    long double Above = 0;
};

// How far the series' own distribution function at t (the one the quantile
// inverts, not the true one: near delta = 0 it is flat, and its incomplete
// beta functions are good to about 1e-10) must lie from p at the ends of the
// settled range. The quantile search stops within 2 * Tolerance (1e-11) of a
// point where that distribution function equals p, where the density is at
// most 0.4 (the density of T is E[S phi(t S - delta)] <= phi(0) E[S], with
// E[S] <= 1); a distribution function at t more than Settled_gap above p
// (below) puts the quantile more than 2.5e-10 below t (above), twenty-five
// times that distance. The series' distribution function falls as delta
// grows, to within its rounding and the truncation of its passes (2.5e-12),
// so it lies beyond p on the same side at every smaller (larger) delta.
constexpr long double Settled_gap = 1e-10L;

// The half-widths about the root tried, by factors of four from 4e-9 times
// the law's rough spread about its non-centrality, sqrt(1 + t^2 / (2 df)):
// the distribution function at t falls with delta at about phi(z_p) / spread
// (0.058 / spread for p = 0.025 or 0.975), so the first width passes for the
// interval's own tail probabilities and wider ones are tried for others.
constexpr long double First_half_width = 4e-9L;
constexpr int Half_width_tries = 12;

// Locates where the p-quantile crosses t: the root delta of
// P(T <= t; delta) = p, found to full precision by the accurate search
// (NoncentralityAtLowerTail, a few evaluations of a quadrature), and the
// first range about it, [root - w, root + w], at whose ends the series'
// distribution function at t lies beyond p by Settled_gap on the side that
// settles every comparison outside it. Nothing is settled when the root
// cannot be found or no range up to 4^11 times the first passes; the search
// then evaluates every quantile.
TSettledComparisons Settle_comparisons(long double df, long double t, long double p) {
    TSettledComparisons settled;
    try {
        const long double root = NoncentralityAtLowerTail(t, df, p);
        if (!std::isfinite(root) || !(std::fabs(root) < Noncentrality_reach)) {
            return settled;
        }
        // One per thread, kept between searches: its series' weight and
        // scratch arrays (tens of thousands of values at a large
        // non-centrality) are then not allocated again for every search.
        thread_local tNon_central_t_distribution probe(1, 1);
        long double half_width = First_half_width * std::sqrt(1 + t * t / (2 * df));
        for (int attempt = 0; attempt < Half_width_tries; ++attempt, half_width *= 4) {
            const long double below = root - half_width;
            const long double above = root + half_width;
            probe.Set_parameters(df, below, 0);
            if (!(probe.Distribution_function(t) > p + Settled_gap)) {
                continue;
            }
            probe.Set_parameters(df, above, 0);
            if (!(probe.Distribution_function(t) < p - Settled_gap)) {
                continue;
            }
            settled.Known = true;
            settled.Below = below;
            settled.Above = above;
            return settled;
        }
    } catch (const EArgumentError&) {
        // Left to the search, which evaluates every quantile.
    } catch (const EMathError&) {
    }
    return settled;
}

} // namespace

long double FindNoncentrality(long double df, long double t, long double p) {
    // Both limits lie beyond the observed t on one side at least, so a t past
    // the bound is refused before any evaluation instead of after seconds of
    // bracketing with ever larger non-centralities.
    Check_search_limit(t);
    const TSettledComparisons settled = Settle_comparisons(df, t, p);
    auto dist = std::make_unique<tNon_central_t_distribution>(df, 1);

    // The search's comparisons of t with the p-quantile at delta: settled
    // ones without it (the same outcome, see Settled_gap), the others (at
    // most a few, within about 1e-8 of the root) by the quantile itself.
    const auto quantile = [&](long double delta) {
        dist->Set_parameters(df, delta, 0);
        return dist->Quantile(p);
    };
    const auto quantile_below = [&](long double delta) {
        if (settled.Known && delta <= settled.Below) {
            return true;
        }
        if (settled.Known && delta >= settled.Above) {
            return false;
        }
        return quantile(delta) < t;
    };
    const auto quantile_above = [&](long double delta) {
        if (settled.Known && delta <= settled.Below) {
            return false;
        }
        if (settled.Known && delta >= settled.Above) {
            return true;
        }
        return quantile(delta) > t;
    };

    long double lo = -1;
    long double hi = 1;
    // Upward bracketing by doubling.
    while (quantile_below(hi)) {
        lo = hi;
        hi = 2 * hi;
        Check_search_limit(hi);
    }
    // Downward bracketing, only when no upward step was taken.
    if (lo < 0) {
        while (quantile_above(lo)) {
            hi = lo;
            lo = 2 * lo;
            Check_search_limit(lo);
        }
    }
    // Bisection; the result is the last midpoint.
    long double mid = 0;
    do {
        mid = (hi + lo) / 2;
        if (!quantile_below(mid)) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (!(hi - lo < 1e-6L));
    return mid;
}

double NormalCdf(double x, const TRunContext& context) {
    return static_cast<double>(static_cast<long double>(SimpsonIntegral(0, x, context)) + 0.5L);
}

double SimpsonIntegral(double a, double b, const TRunContext& context) {
    double t_previous = TrapezoidStage(1, a, b);
    double t_stage = TrapezoidStage(2, a, b);
    double s_previous =
        static_cast<double>((4 * static_cast<long double>(t_stage) - t_previous) / 3);
    t_previous = t_stage;
    for (int stage = 3; stage <= 19; ++stage) {
        t_stage = TrapezoidStage(stage, a, b);
        const double s_stage =
            static_cast<double>((4 * static_cast<long double>(t_stage) - t_previous) / 3);
        if (std::fabs(static_cast<long double>(s_stage) - s_previous) <
            1e-6L * std::fabs(static_cast<long double>(s_previous))) {
            return s_stage;
        }
        s_previous = s_stage;
        t_previous = t_stage;
    }
    t_stage = TrapezoidStage(20, a, b);
    const double s_last =
        static_cast<double>((4 * static_cast<long double>(t_stage) - t_previous) / 3);
    context.Warn("Too many steps");
    return s_last;
}

double TrapezoidStage(int stage, double a, double b) {
    if (stage == 1) {
        Stage_estimate =
            static_cast<double>(0.5L * (static_cast<long double>(b) - a) *
                                (static_cast<long double>(NormalDensity(a)) + NormalDensity(b)));
        Stage_points = 1;
    } else {
        const int points = Stage_points;
        const double h = static_cast<double>((static_cast<long double>(b) - a) / points);
        double x = static_cast<double>(static_cast<long double>(a) + 0.5L * h);
        double sum = 0;
        for (int i = 1; i <= points; ++i) {
            sum = static_cast<double>(static_cast<long double>(sum) + NormalDensity(x));
            x = static_cast<double>(static_cast<long double>(x) + h);
        }
        Stage_estimate =
            static_cast<double>(0.5L * (static_cast<long double>(Stage_estimate) +
                                        (static_cast<long double>(b) - a) * sum / points));
        Stage_points = 2 * points;
    }
    return Stage_estimate;
}

double NormalDensity(double x) {
    return static_cast<double>(std::exp(-0.5L * x * x) * 0.39894228L);
}
