// The distribution framework: default operations of tDistribution and the
// quantile search of tContinuous_distribution.
#include "distribution.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "argument_checks.h"
#include "fp_faults.h"
#include "locale_free_number.h"
#include "uniform_random.h"

namespace {

// Newton with bisection halves the bracket at least every other step; from the
// widest bracket (the whole support) to a step below 5e-12 takes under two
// hundred steps. A search still running after this many steps is cycling.
constexpr int Quantile_step_limit = 10'000;

std::string Value_text(long double x) {
    return FormatCNumber("%.18Lg", x);
}

} // namespace

bool tDistribution::Set_parameters(long double p1, long double p2, long double p3) {
    Parameters[1].Value = p1;
    Parameters[2].Value = p2;
    Parameters[3].Value = p3;
    const int count = Parameter_count < 3 ? Parameter_count : 3;
    for (int i = 1; i <= count; ++i) {
        const tParameter& parameter = Parameters[i];
        if (!parameter.Integer_only) {
            Check_bound(4 * i + 1297, parameter.Value, parameter.Lower_limit);
            Check_bound(4 * i + 1299, parameter.Value, parameter.Upper_limit);
        } else {
            Check_bound(4 * i + 1299, parameter.Value, parameter.Upper_limit);
            Fail_if(!Is_whole_number(parameter.Value), 4 * i + 1300);
        }
    }
    Support_low = -Integer_limit;
    Support_high = Integer_limit;
    return true;
}

bool tDistribution::In_support(long double x) const {
    return Support_low <= x && x <= Support_high;
}

long double tDistribution::Density(long double) const {
    return 0;
}

long double tDistribution::Point_probability(long double) const {
    return 0;
}

long double tDistribution::Distribution_function(long double x) const {
    // A NaN would pass both end tests and send Interval_probability back here
    // for ever.
    if (std::isnan(x)) {
        throw EMathError("Invalid floating point operation: distribution function of a NaN");
    }
    if (x < Support_low) {
        return 0;
    }
    if (x >= Support_high) {
        return 1;
    }
    return Interval_probability(Support_low, x);
}

long double tDistribution::Interval_probability(long double a, long double b) const {
    if (a < Support_low) {
        a = Support_low;
    }
    if (b > Support_high) {
        b = Support_high;
    }
    long double r;
    if (b >= Integer_limit) {
        r = 1 - Distribution_function(a) + Point_probability(a);
    } else if (a <= -Integer_limit) {
        r = Distribution_function(b);
    } else {
        r = Distribution_function(b) - Distribution_function(a) + Point_probability(a);
    }
    if (r < 0) {
        r = 0;
    }
    if (r > 1) {
        r = 1;
    }
    return r;
}

bool tDistribution::Has_mean() const {
    return true;
}

bool tDistribution::Has_variance() const {
    return true;
}

long double tDistribution::Standard_deviation() const {
    Fail_if(!Has_variance(), Id_variance_undefined);
    return std::sqrt(Variance());
}

long double tDistribution::Random_value() const {
    return Quantile(Uniform_random());
}

// Bracketing from the centre outward by factors of 8, then Newton steps that
// fall back on bisection whenever the Newton step would not shrink the bracket
// fast enough; converged when a step is below 5e-12 in absolute size.
long double tContinuous_distribution::Quantile(long double p) const {
    Check_bound(Id_inclusive_lower_limit_1, p, 0);
    if (Nearly_equal(0, p)) {
        return Support_low;
    }
    Check_bound(Id_inclusive_upper_limit, p, 1);
    if (Nearly_equal(1, p)) {
        return Support_high;
    }

    long double lo = Support_low;
    long double hi = Support_high;
    const long double c = Has_mean() ? Mean() : (lo + hi) / 2;
    const long double w = Has_variance() ? 2 * Standard_deviation() : 8;
    if (c + w < hi) {
        hi = c + w;
    }
    if (c - w > lo) {
        lo = c - w;
    }

    const auto fail = [p](const char* reason, long double x) {
        throw EMathError("Quantile search for p = " + Value_text(p) + " " + reason +
                         " at x = " + Value_text(x));
    };

    // Upward expansion. Once the bracket has reached the end of the support and
    // the probability there is still below p, the quantile lies beyond the
    // support and its end is the answer.
    while (p > Distribution_function(hi)) {
        if (!(hi < Support_high)) {
            return Support_high;
        }
        const long double wider = c + 8 * (hi - c);
        if (!(wider > hi)) {
            fail("cannot widen its bracket", hi);
        }
        lo = hi;
        hi = wider;
        if (hi > Support_high) {
            hi = Support_high;
        }
    }
    // Downward expansion, only when neither end was moved above.
    if (Nearly_equal(hi - lo, 2 * w)) {
        while (p < Distribution_function(lo)) {
            if (!(lo > Support_low)) {
                return Support_low;
            }
            const long double wider = c - 8 * (c - lo);
            if (!(wider < lo)) {
                fail("cannot widen its bracket", lo);
            }
            hi = lo;
            lo = wider;
            if (lo < Support_low) {
                lo = Support_low;
            }
        }
    }

    long double x = (lo + hi) / 2;
    for (int step = 1;; ++step) {
        const long double d = Distribution_function(x) - p;
        const long double f = Density(x);
        if (std::isnan(d) || std::isnan(f)) {
            fail("met a distribution function or density that is not a number", x);
        }
        const long double x_old = x;
        if (d <= 0) {
            lo = x;
        }
        if (d >= 0) {
            hi = x;
        }
        if ((hi - lo) * f > std::fabs(2 * d)) {
            x = x - d / f;
        } else {
            x = (lo + hi) / 2;
        }
        if (std::isnan(x)) {
            fail("stepped to a point that is not a number from", x_old);
        }
        if (std::fabs(x - x_old) < Tolerance) {
            break;
        }
        if (step >= Quantile_step_limit) {
            fail("did not converge", x);
        }
    }
    return x;
}
