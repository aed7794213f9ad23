// Closed-form power of the profile test and the sample-size search.
#include "analysis/profile/profile_power.h"

#include <cmath>
#include <string>

#include "analysis/shared/smallest_n_search.h"
#include "distrib/argument_checks.h"
#include "distrib/f_distribution.h"
#include "distrib/gamma_tails.h"
#include "distrib/non_central_f_distribution.h"

namespace {

constexpr std::int32_t MaxProfileSearchN = 1'000'000;

void CheckPowerInputs(long double delta_squared, std::int32_t k, double alpha) {
    if (k < 1 || k > 20) {
        throw EArgumentError("The profile's number of tasks must lie between 1 and 20.");
    }
    if (!(delta_squared >= 0) || !(delta_squared <= 1e4L)) {
        throw EArgumentError("The patient's squared distance from the population mean "
                             "(Delta^2) must lie between 0 and 10000.");
    }
    if (!(alpha > 0 && alpha < 1)) {
        throw EArgumentError("The significance level must lie between 0 and 1.");
    }
}

long double ChiSquareUpperQuantile(double alpha, std::int32_t k);

long double PowerAt(long double delta_squared, std::int32_t k, long double n, double alpha,
                    bool patient_fixed) {
    const long double kl = k;
    const long double critical = F_distribution_upper_quantile(alpha, kl, n - kl);
    if (patient_fixed) {
        const long double fixed_lambda = n * delta_squared;
        if (fixed_lambda > Non_central_f_max_lambda) {
            // Far beyond the critical value (D^2 near Delta^2 and n huge):
            // the power is its limit to every digit of a double.
            return delta_squared > ChiSquareUpperQuantile(alpha, k) ? 1 : 0;
        }
        return Non_central_f_upper((n + 1) * critical, kl, n - kl, fixed_lambda);
    }
    const long double lambda = n * delta_squared / (n + 1);
    // Beyond a non-centrality of 1e6 the power is 1 to every digit of a
    // double: the critical F is a few units and the distribution's mass
    // below it lies hundreds of standard deviations down.
    if (lambda > 1e6L) {
        return 1;
    }
    // The upper tail itself, not 1 minus the lower one.
    return Non_central_f_upper(critical, kl, n - kl, lambda);
}

// The chi-square's upper alpha quantile with k degrees of freedom: bisection
// on its upper tail (Chi_square_upper_tail, to its own relative digits), to
// the last bit of the bracket.
long double ChiSquareUpperQuantile(double alpha, std::int32_t k) {
    long double lo = 0;
    long double hi = k + 10.0L;
    while (Chi_square_upper_tail(hi, k) > alpha) {
        lo = hi;
        hi *= 2;
    }
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi) {
            break;
        }
        (Chi_square_upper_tail(mid, k) > alpha ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

} // namespace

long double ProfilePower(long double delta_squared, std::int32_t k, std::int32_t n, double alpha,
                         bool patient_fixed) {
    CheckPowerInputs(delta_squared, k, alpha);
    if (n <= k) {
        throw EArgumentError("The power needs more controls than tasks: n = " +
                             std::to_string(n) + ", k = " + std::to_string(k) + ".");
    }
    return PowerAt(delta_squared, k, n, alpha, patient_fixed);
}

// As n grows, T^2 tends to the known-parameter statistic, a non-central
// chi-square with k degrees of freedom and non-centrality delta^2, and the
// critical F times k to the chi-square's quantile c. The limit is
// P(X' > c) as the Poisson mixture of central chi-square tails,
// sum_j e^(-h) h^j / j! Q(c; k + 2j) with h = delta^2 / 2 (Johnson, Kotz and
// Balakrishnan 1995, ch. 29), summed from the Poisson mode outward until the
// weight left is below 1e-18. Computed directly rather than as the power at
// a huge n, where the non-central F's incomplete beta with a denominator of
// 10^9 degrees of freedom keeps only about seven digits.
long double ProfileLimitingPower(long double delta_squared, std::int32_t k, double alpha,
                                 bool patient_fixed) {
    CheckPowerInputs(delta_squared, k, alpha);
    const long double c = ChiSquareUpperQuantile(alpha, k);
    if (patient_fixed) {
        return delta_squared > c ? 1.0L : (delta_squared == c ? 0.5L : 0.0L);
    }
    const long double h = delta_squared / 2;
    if (h == 0) {
        return Chi_square_upper_tail(c, k);
    }
    const long double mode = std::floor(h);
    const long double log_mode_weight = -h + mode * std::log(h) - std::lgamma(mode + 1);
    long double sum = 0;
    long double weight_used = 0;
    // Upward from the mode.
    long double weight = std::exp(log_mode_weight);
    for (long double j = mode; weight > 0; ++j) {
        sum += weight * Chi_square_upper_tail(c, k + 2 * j);
        weight_used += weight;
        if (1 - weight_used < 1e-18L && j > h) {
            break;
        }
        weight *= h / (j + 1);
        if (weight < 1e-30L && j > h) {
            break;
        }
    }
    // Downward from the mode.
    weight = std::exp(log_mode_weight);
    for (long double j = mode - 1; j >= 0; --j) {
        weight *= (j + 1) / h;
        sum += weight * Chi_square_upper_tail(c, k + 2 * j);
        if (weight < 1e-30L) {
            break;
        }
    }
    return sum;
}

TSampleSizeResult ProfileSampleSize(long double delta_squared, std::int32_t k, double alpha,
                                     double target, bool patient_fixed) {
    CheckPowerInputs(delta_squared, k, alpha);
    if (!(target > 0 && target < 1)) {
        throw EArgumentError("The target power must lie between 0 and 1.");
    }
    TSampleSizeResult s;
    s.LimitingPower = ProfileLimitingPower(delta_squared, k, alpha, patient_fixed);
    if (!(target < s.LimitingPower)) {
        s.BeyondLimit = true;
        return s;
    }
    auto power = [&](std::int32_t n) {
        const long double p = PowerAt(delta_squared, k, n, alpha, patient_fixed);
        s.Tried.push_back(ClosedFormPower(n, p));
        return p;
    };
    s.N = SmallestReachingN(k + 2, MaxProfileSearchN, target, power);
    s.Reached = s.N > 0;
    return s;
}
