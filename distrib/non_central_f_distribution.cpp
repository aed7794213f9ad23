// The non-central F distribution function as a Poisson mixture of incomplete
// beta functions summed outward from the Poisson mode.
#include "non_central_f_distribution.h"

#include <cmath>

#include "argument_checks.h"
#include "f_distribution.h"
#include "special_functions.h"

namespace {

const char* const Lambda_too_large =
    "The non-centrality of the non-central F distribution must be at most 1e8";

} // namespace

long double Non_central_f_lower(long double f, long double df1, long double df2,
                                long double lambda) {
    Check_bound(Id_lower_limit_2, df1, 0);
    Check_bound(Id_upper_limit_2, df1, Integer_limit);
    Check_bound(Id_lower_limit_3, df2, 0);
    Check_bound(Id_upper_limit_3, df2, Integer_limit);
    Check_bound(Id_inclusive_lower_limit_1, lambda, 0);
    if (!(lambda <= Non_central_f_max_lambda)) {
        throw EDomainError(Lambda_too_large);
    }
    if (!(f > 0)) {
        return 0;
    }
    if (lambda == 0) {
        return F_distribution_lower(f, df1, df2);
    }
    const long double denominator = df1 * f + df2;
    const long double x = df1 * f / denominator;
    const long double one_minus_x = df2 / denominator;
    const long double a = df1 / 2;
    const long double b = df2 / 2;
    const long double c = lambda / 2;
    if (x >= 1) {
        return 1;
    }

    const long double j0 = std::floor(c);
    const long double s0 = a + j0;
    // Poisson weight and incomplete beta at the mode.
    const long double w0 = std::exp(-c + j0 * std::log(c) - std::lgamma(j0 + 1));
    const long double beta0 = Beta_i(x, s0, b);
    // g(s0) = x^s0 (1 - x)^b / (s0 B(s0, b)).
    const long double g0 = std::exp(std::lgamma(s0 + b) - std::lgamma(s0 + 1) - std::lgamma(b) +
                                    s0 * std::log(x) + b * std::log(one_minus_x));

    long double sum = w0 * beta0;
    long double mass = w0;

    // Downward: I(s - 1) = I(s) + g(s - 1), g(s - 1) = g(s) s / ((s - 1 + b) x).
    {
        long double w = w0;
        long double beta = beta0;
        long double g = g0;
        for (long double j = j0; j > 0; j -= 1) {
            const long double s = a + j;
            g = g * s / ((s - 1 + b) * x);
            beta += g;
            if (beta > 1) {
                beta = 1;
            }
            w = w * j / c;
            sum += w * beta;
            mass += w;
            if (w < 1e-20L && j < c) {
                break;
            }
        }
    }
    // Upward: I(s + 1) = I(s) - g(s), g(s + 1) = g(s) x (s + b) / (s + 1).
    {
        long double w = w0;
        long double beta = beta0;
        long double g = g0;
        for (long double j = j0;; j += 1) {
            const long double s = a + j;
            beta -= g;
            if (beta < 0) {
                beta = 0;
            }
            g = g * x * (s + b) / (s + 1);
            w = w * c / (j + 1);
            sum += w * beta;
            mass += w;
            // The terms still to come are at most w beta r / (1 - r), r =
            // c / (j + 2): the weights fall at least by r each step and the
            // incomplete betas do not grow. When the distribution function
            // lies near 1 (few denominator degrees of freedom, a large
            // argument) 1 - mass stops falling at the rounding of the sum,
            // so this bound, relative to the sum, ends the loop instead.
            const long double r = c / (j + 2);
            if ((1 - mass) * beta < 1e-18L || beta == 0 || j > j0 + 1e6L ||
                (r < 1 && w * beta * r / (1 - r) < 1e-20L * sum)) {
                break;
            }
        }
    }
    if (sum > 1) {
        sum = 1;
    }
    return sum;
}

long double Non_central_f_lambda_for(long double f, long double df1, long double df2,
                                     long double p) {
    Check_bound(Id_lower_limit_1, p, 0);
    Check_bound(Id_upper_limit_1, p, 1);
    const long double at_zero = Non_central_f_lower(f, df1, df2, 0);
    if (at_zero <= p) {
        return 0;
    }
    long double low = 0;
    long double high = 1;
    long double at_low = at_zero;
    long double at_high = Non_central_f_lower(f, df1, df2, high);
    while (at_high > p) {
        low = high;
        at_low = at_high;
        high *= 2;
        if (high > Non_central_f_max_lambda) {
            throw EDomainError(Lambda_too_large);
        }
        at_high = Non_central_f_lower(f, df1, df2, high);
    }
    // The bisection below ends where it always has (the same decisions, so the
    // same number); what makes it cheaper is knowing the root first. A
    // midpoint more than Window (relative to the bracket's upper end, the
    // bisection's final width) from the root lies on the root's side it is
    // on, so its distribution function need not be computed: over that
    // distance the function falls by some 1e-11 at least, far more than its
    // rounding. The root comes to within half the window from the Illinois
    // method (regula falsi with the retained end's value halved, Dowell and
    // Jarratt 1971, BIT 11, 168-174; superlinear, order about 1.44) in the
    // doubling's bracket, and the two points a window from it are computed to
    // confirm that the function changes sign between them; where either does
    // not, every midpoint is computed. Against the plain bisection over df1
    // 1 to 10, df2 2 to 10^6, f 0.05 to 3e4 and p 5e-5 to 1 - 5e-5 every
    // result is the same to the bit, with about 40% fewer evaluations.
    constexpr long double Window = 1e-10L;
    long double a = low;
    long double b = high;
    long double fa = at_low - p;
    long double fb = at_high - p;
    int retained = 0;
    for (int step = 0; step < 100 && b - a > Window / 2 * high; ++step) {
        const long double c = b - fb * (b - a) / (fb - fa);
        if (!(c > a && c < b)) {
            break;
        }
        const long double fc = Non_central_f_lower(f, df1, df2, c) - p;
        if (fc > 0) {
            a = c;
            fa = fc;
            if (retained == -1) {
                fb /= 2;
            }
            retained = -1;
        } else {
            b = c;
            fb = fc;
            if (retained == 1) {
                fa /= 2;
            }
            retained = 1;
        }
    }
    const long double root = a + (b - a) / 2;
    const long double window = Window * high;
    const bool known = root - window > low && root + window < high &&
                 Non_central_f_lower(f, df1, df2, root - window) > p &&
                 !(Non_central_f_lower(f, df1, df2, root + window) > p);
    for (int step = 0; step < 400; ++step) {
        const long double width = high - low;
        if (width < 1e-10L * high || width < 1e-12L) {
            break;
        }
        const long double middle = (low + high) / 2;
        bool above_p = false;
        if (known && middle < root - window) {
            above_p = true;
        } else if (known && middle > root + window) {
            above_p = false;
        } else {
            above_p = Non_central_f_lower(f, df1, df2, middle) > p;
        }
        if (above_p) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return (low + high) / 2;
}
