// The non-central F distribution function as a Poisson mixture of incomplete
// beta functions summed outward from the Poisson mode.
#include "non_central_f_distribution.h"

#include <cmath>
#include <limits>

#include "argument_checks.h"
#include "f_distribution.h"
#include "special_functions.h"
#include "stirling_correction.h"

namespace {

const char* const Lambda_too_large =
    "The non-centrality of the non-central F distribution must be at most 1e8";

} // namespace

TBetaTails Non_central_f_tails(long double f, long double df1, long double df2,
                               long double lambda) {
    Check_bound(Id_lower_limit_2, df1, 0);
    Check_bound(Id_upper_limit_2, df1, Integer_limit);
    Check_bound(Id_lower_limit_3, df2, 0);
    Check_bound(Id_upper_limit_3, df2, Integer_limit);
    Check_bound(Id_inclusive_lower_limit_1, lambda, 0);
    if (!(lambda <= Non_central_f_max_lambda)) {
        throw EDomainError(Lambda_too_large);
    }
    TBetaTails tails;
    if (!(f > 0)) {
        return tails;
    }
    const long double denominator = df1 * f + df2;
    const long double x = df1 * f / denominator;
    const long double y = df2 / denominator;
    const long double a = df1 / 2;
    const long double b = df2 / 2;
    if (lambda == 0) {
        return Beta_tails(x, y, a, b);
    }
    if (!(y > 0)) {
        tails.Lower = 1;
        tails.Upper = 0;
        return tails;
    }
    const long double c = lambda / 2;
    const long double j0 = std::floor(c);
    const long double s0 = a + j0;
    // The Poisson weight at the mode, log w0 = j0 log(c / j0) - (c - j0) -
    // log(2 pi j0) / 2 - S(j0) by Stirling's formula with its remainder.
    constexpr long double Log_2_pi = 1.837877066409345483560659472811235280L;
    const long double log_w0 =
        j0 == 0 ? -c
                : j0 * std::log1p((c - j0) / j0) - (c - j0) - (Log_2_pi + std::log(j0)) / 2 -
                      Stirling_correction(j0);
    const long double w0 = std::exp(log_w0);
    const TBetaTails at_mode = Beta_tails(x, y, s0, b);
    // g(s0) = x^s0 y^b / (s0 B(s0, b)).
    const long double g0 = std::exp(Log_beta_front(x, y, s0, b)) / s0;

    long double lower = w0 * at_mode.Lower;
    long double upper = w0 * at_mode.Upper;
    constexpr long double Relative = 1e-21L;
    // A Poisson mass below which what is left is dropped even where it is
    // not below 1e-21 of a sum: the sums are then exact to 1e-60 absolute
    // (relative wherever a tail exceeds 1e-39), and the loops stop about 16
    // standard deviations of the Poisson from its mode instead of running
    // to j = 0 for a tail that is vanishingly small.
    constexpr long double Negligible_mass = 1e-60L;

    // Downward: I(s - 1) = I(s) + g(s - 1), g(s - 1) = g(s) s / ((s - 1 + b) x);
    // the upper tails fall by the same g.
    {
        long double w = w0;
        long double low_beta = at_mode.Lower;
        long double high_beta = at_mode.Upper;
        long double g = g0;
        for (long double j = j0; j > 0; j -= 1) {
            const long double s = a + j;
            g = g * s / ((s - 1 + b) * x);
            low_beta = std::fmin(low_beta + g, 1.0L);
            high_beta = std::fmax(high_beta - g, 0.0L);
            w = w * j / c;
            lower += w * low_beta;
            upper += w * high_beta;
            // What is left below is at most w r / (1 - r), r = (j - 1) / c,
            // times the incomplete betas' bounds (1 below, this one's
            // upper tail above, which falls further).
            const long double r = (j - 1) / c;
            if (r < 1) {
                const long double rest = w * r / (1 - r);
                if ((rest < Relative * lower && rest * high_beta <= Relative * upper) ||
                    rest < Negligible_mass) {
                    break;
                }
            }
        }
    }
    // Upward: I(s + 1) = I(s) - g(s), g(s + 1) = g(s) x (s + b) / (s + 1);
    // the upper tails grow by the same g.
    {
        long double w = w0;
        long double low_beta = at_mode.Lower;
        long double high_beta = at_mode.Upper;
        long double g = g0;
        for (long double j = j0;; j += 1) {
            const long double s = a + j;
            low_beta = std::fmax(low_beta - g, 0.0L);
            high_beta = std::fmin(high_beta + g, 1.0L);
            g = g * x * (s + b) / (s + 1);
            w = w * c / (j + 1);
            lower += w * low_beta;
            upper += w * high_beta;
            // The terms still to come are at most w r / (1 - r), r =
            // c / (j + 2), times this lower tail (which only falls) below and
            // times 1 above.
            const long double r = c / (j + 2);
            if (j > j0 + 1e6L) {
                break;
            }
            if (r < 1) {
                const long double rest = w * r / (1 - r);
                if ((rest * low_beta <= Relative * lower && rest <= Relative * upper) ||
                    rest < Negligible_mass) {
                    break;
                }
            }
        }
    }
    tails.Lower = std::fmin(lower, 1.0L);
    tails.Upper = std::fmin(upper, 1.0L);
    return tails;
}

long double Non_central_f_lower(long double f, long double df1, long double df2,
                                long double lambda) {
    return Non_central_f_tails(f, df1, df2, lambda).Lower;
}

long double Non_central_f_upper(long double f, long double df1, long double df2,
                                long double lambda) {
    return Non_central_f_tails(f, df1, df2, lambda).Upper;
}

long double Non_central_f_lambda_for(long double f, long double df1, long double df2,
                                     long double q, bool upper_tail) {
    Check_bound(Id_lower_limit_1, q, 0);
    Check_bound(Id_upper_limit_1, q, 1);
    // h(lambda) = the tail asked for minus q, decreasing in lambda (the lower
    // tail falls as lambda grows, the upper one rises: its negative).
    const auto h = [&](long double lambda) {
        const TBetaTails tails = Non_central_f_tails(f, df1, df2, lambda);
        return upper_tail ? q - tails.Upper : tails.Lower - q;
    };
    const long double at_zero = h(0);
    if (at_zero <= 0) {
        return 0;
    }
    long double low = 0;
    long double high = 1;
    long double at_low = at_zero;
    long double at_high = h(high);
    while (at_high > 0) {
        low = high;
        at_low = at_high;
        high *= 2;
        if (high > Non_central_f_max_lambda) {
            throw EDomainError(Lambda_too_large);
        }
        at_high = h(high);
    }
    // The Illinois method (regula falsi with the retained end's value
    // halved, Dowell and Jarratt 1971, BIT 11, 168-174; superlinear, order
    // about 1.44) in the doubling's bracket, with a bisection step wherever
    // the interpolated point would not lie strictly inside or two steps have
    // not halved the bracket (where rounding makes the tails' differences
    // noise), until the bracket is 1e-17 of its upper end wide: the root's
    // error is then that of the tails themselves, about 1e-16.
    constexpr long double Width = 1e-17L;
    int retained = 0;
    long double width_before = high - low;
    for (int step = 0; step < 400 && high - low > Width * high; ++step) {
        long double c = high - at_high * (high - low) / (at_high - at_low);
        const bool halve = step % 2 == 1 && high - low > width_before / 2;
        if (step % 2 == 1) {
            width_before = high - low;
        }
        if (!(c > low && c < high) || halve) {
            c = low + (high - low) / 2;
            retained = 0;
        }
        const long double at_c = h(c);
        if (at_c == 0) {
            return c;
        }
        if (at_c > 0) {
            low = c;
            at_low = at_c;
            if (retained == -1) {
                at_high /= 2;
            }
            retained = -1;
        } else {
            high = c;
            at_high = at_c;
            if (retained == 1) {
                at_low /= 2;
            }
            retained = 1;
        }
    }
    return low + (high - low) / 2;
}
