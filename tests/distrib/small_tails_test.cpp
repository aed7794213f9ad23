// Both tails of the incomplete beta and gamma functions and of the
// non-central F, each to its own relative digits where it is small: closed
// forms (I_x(a, 1) = x^a, 1 - I_x(1, b) = (1 - x)^b, the chi-square's
// exp(-x/2) with 2 df and erfc(sqrt(x/2)) with 1) and mpmath's Poisson
// mixture of incomplete betas at 40 digits.
#include <gtest/gtest.h>

#include <cmath>

#include "distrib/beta_tails.h"
#include "distrib/f_distribution.h"
#include "distrib/gamma_tails.h"
#include "distrib/non_central_f_distribution.h"

namespace {

void ExpectRelative(long double got, long double want, double tolerance, const char* what,
                    long double at) {
    EXPECT_NEAR(static_cast<double>(got / want), 1, tolerance) << what << " at " << double(at);
}

TEST(SmallTails, IncompleteBetaClosedForms) {
    for (const long double x : {1e-6L, 0.03L, 0.4L, 0.9L, 0.999L}) {
        const long double y = 1 - x;
        for (const long double a : {0.5L, 3.0L, 40.0L, 2500.0L}) {
            if (a * -std::log10(x) > 4000) {
                continue; // below the extended type's range
            }
            ExpectRelative(Beta_tails(x, y, a, 1).Lower, std::pow(x, a), 1e-14, "x^a", x);
            ExpectRelative(Beta_tails(y, x, 1, a).Upper, std::pow(x, a), 1e-14, "(1-x)^b", x);
        }
    }
}

TEST(SmallTails, ChiSquareClosedForms) {
    for (const long double x : {0.05L, 4.0L, 30.0L, 120.0L, 700.0L, 1400.0L}) {
        ExpectRelative(Chi_square_upper_tail(x, 2), std::exp(-x / 2), 1e-15, "2 df", x);
        ExpectRelative(Chi_square_upper_tail(x, 1), std::erfc(std::sqrt(x / 2)), 1e-15, "1 df",
                       x);
        ExpectRelative(Chi_square_upper_tail(x, 4), std::exp(-x / 2) * (1 + x / 2), 1e-15,
                       "4 df", x);
    }
}

TEST(SmallTails, CentralFUpperTail) {
    // F(2, nu): P(F > f) = (1 + 2 f / nu)^(-nu/2).
    for (const long double f : {0.5L, 10.0L, 1e3L, 1e6L}) {
        for (const long double nu : {3.0L, 40.0L, 1e4L}) {
            if (nu / 2 * std::log10(1 + 2 * f / nu) > 4000) {
                continue; // below the extended type's range
            }
            ExpectRelative(F_distribution_upper(f, 2, nu), std::pow(1 + 2 * f / nu, -nu / 2), 1e-14,
                           "F(2, nu)", f);
        }
    }
}

TEST(SmallTails, NonCentralFTailsMeetMpmath) {
    struct TCase {
        long double F, Df1, Df2, Lambda;
        long double Lower, Upper; // mpmath
    };
    const TCase cases[] = {
        {5000, 3, 17, 8, 0.9999999999999999999996L, 3.997506150240367568889e-22L},
        {0.05L, 3, 17, 60, 3.701711548623402507316e-15L, 0.9999999999999962982885L},
        {30, 3, 17, 2, 0.9999926517369030801512L, 0.000007348263096919848760133L},
    };
    for (const TCase& c : cases) {
        const TBetaTails tails = Non_central_f_tails(c.F, c.Df1, c.Df2, c.Lambda);
        ExpectRelative(tails.Lower, c.Lower, 1e-14, "lower", c.F);
        ExpectRelative(tails.Upper, c.Upper, 1e-14, "upper", c.F);
    }
}

TEST(SmallTails, TheLambdaSearchOnEitherTail) {
    // The root on the upper tail is the root on the lower tail at the
    // complement, to the last digits of a double.
    for (const long double q : {0.025L, 5e-5L}) {
        const long double on_upper = Non_central_f_lambda_for(47.33L, 3, 17, q, true);
        const TBetaTails at_root = Non_central_f_tails(47.33L, 3, 17, on_upper);
        ExpectRelative(at_root.Upper, q, 1e-14, "upper tail at its root", q);
        const long double on_lower = Non_central_f_lambda_for(47.33L, 3, 17, q, false);
        ExpectRelative(Non_central_f_tails(47.33L, 3, 17, on_lower).Lower, q, 1e-14,
                       "lower tail at its root", q);
    }
}

} // namespace
