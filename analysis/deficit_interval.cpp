// Interval estimate on the percentage of the control population below the
// patient. The observed c = sqrt(n) (x* - mean) / sd is a draw from a
// non-central t with n - 1 degrees of freedom and non-centrality sqrt(n) z;
// the two non-centralities that put c at the upper and at the lower tail
// probability are found by bracketing and bisection, and each is turned into a
// percentage through a standard normal distribution function computed by
// Simpson's rule.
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

long double FindNoncentrality(long double df, long double t, long double p) {
    // Both limits lie beyond the observed t on one side at least, so a t past
    // the bound is refused before any evaluation instead of after seconds of
    // bracketing with ever larger non-centralities.
    Check_search_limit(t);
    long double lo = -1;
    long double hi = 1;
    auto dist = std::make_unique<tNon_central_t_distribution>(df, hi);

    // Upward bracketing by doubling.
    while (dist->Quantile(p) < t) {
        lo = hi;
        hi = 2 * hi;
        Check_search_limit(hi);
        dist->Set_parameters(df, hi, 0);
    }
    // Downward bracketing, only when no upward step was taken.
    if (lo < 0) {
        dist->Set_parameters(df, lo, 0);
        while (dist->Quantile(p) > t) {
            hi = lo;
            lo = 2 * lo;
            Check_search_limit(lo);
            dist->Set_parameters(df, lo, 0);
        }
    }
    // Bisection; the result is the last midpoint evaluated.
    long double mid = 0;
    do {
        mid = (hi + lo) / 2;
        dist->Set_parameters(df, mid, 0);
        if (t <= dist->Quantile(p)) {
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
