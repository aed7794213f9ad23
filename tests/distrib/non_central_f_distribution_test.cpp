// The F distributions and the chi-square upper tail against closed forms,
// limits and high-precision reference values.
#include <gtest/gtest.h>

#include <cmath>

#include "distrib/argument_checks.h"
#include "distrib/chi_square_tail.h"
#include "distrib/f_distribution.h"
#include "distrib/non_central_f_distribution.h"
#include "analysis/shared/t_upper_tail.h"
#include "distrib/t_distribution.h"

namespace {

struct TNcfCase {
    long double F, Df1, Df2, Lambda, Expected;
};

// P(F' <= f) summed in 40-digit arithmetic by mpmath 1.2.1:
//   x = d1 f / (d1 f + d2); sum over j of Poisson(j; lambda/2) *
//   mpmath.betainc(d1/2 + j, d2/2, 0, x, regularized=True)
// until j > lambda/2 and the Poisson weight is below 1e-35 (the script,
// run with /usr/bin/python3 and mp.dps = 40, printed these rows).
const TNcfCase Reference[] = {
    {2.25388L, 3, 17, 0, 0.88093167209771388202L},
    {0.5L, 1, 9, 0, 0.50260097551139245246L},
    {47.33L, 3, 17, 20, 0.99963793169832027033L},
    {47.33L, 3, 17, 134.7L, 0.5002131017485130982L},
    {1.0L, 2, 5, 1.5L, 0.37671686738266723078L},
    {3.0L, 5, 30, 10, 0.53273440359889020449L},
    {0.2L, 4, 12, 0.5L, 0.053897290157938095347L},
    {10.0L, 10, 40, 60, 0.86534091815481442779L},
    {200.0L, 3, 17, 1000, 0.044336300058215234692L},
    {2.0L, 1, 1, 3, 0.29926515224568452335L},
    {0.05L, 6, 8, 2, 0.0003406989852612862943L},
    {5.0L, 2.5L, 7.5L, 7.25L, 0.62975873968143771844L},
};

TEST(NonCentralF, MatchesHighPrecisionReference) {
    for (const TNcfCase& c : Reference) {
        SCOPED_TRACE(testing::Message() << "f " << static_cast<double>(c.F) << " df "
                                        << static_cast<double>(c.Df1) << ","
                                        << static_cast<double>(c.Df2) << " lambda "
                                        << static_cast<double>(c.Lambda));
        EXPECT_NEAR(static_cast<double>(Non_central_f_lower(c.F, c.Df1, c.Df2, c.Lambda)),
                    static_cast<double>(c.Expected), 5e-11);
    }
}

// With two numerator degrees of freedom I_x(1, b) = 1 - (1 - x)^b, so
// P(F <= f) = 1 - (1 + 2 f / df2)^(-df2 / 2) exactly.
TEST(CentralF, TwoNumeratorDegreesOfFreedomClosedForm) {
    for (long double df2 : {1.0L, 3.0L, 7.5L, 40.0L}) {
        for (long double f : {0.01L, 0.7L, 2.0L, 15.0L}) {
            const long double expected = 1 - std::pow(1 + 2 * f / df2, -df2 / 2);
            EXPECT_NEAR(static_cast<double>(F_distribution_lower(f, 2, df2)),
                        static_cast<double>(expected), 1e-11);
            EXPECT_NEAR(static_cast<double>(F_distribution_upper(f, 2, df2)),
                        static_cast<double>(1 - expected), 1e-11);
            // Tails that are small keep their relative accuracy.
            EXPECT_NEAR(static_cast<double>(F_distribution_upper(f, 2, df2) /
                                            std::pow(1 + 2 * f / df2, -df2 / 2)),
                        1.0, 1e-11);
        }
    }
}

// F(1, m) is the square of Student's t with m degrees of freedom.
TEST(CentralF, OneNumeratorDegreeIsSquaredT) {
    for (long double m : {2.0L, 9.0L, 28.0L}) {
        for (long double value : {0.3L, 1.7L, 2.5L, 4.0L}) {
            // The t's upper tail to its relative digits (the library's
            // distribution function is good to about 1e-11 only).
            const long double two_tailed = 2 * TUpperTail(value, m);
            EXPECT_NEAR(static_cast<double>(F_distribution_upper(value * value, 1, m)),
                        static_cast<double>(two_tailed), 1e-13);
        }
    }
}

TEST(CentralF, UpperQuantileInvertsTheUpperTail) {
    for (long double df1 : {1.0L, 3.0L, 12.0L}) {
        for (long double df2 : {4.0L, 17.0L, 200.0L}) {
            for (long double alpha : {0.5L, 0.05L, 0.001L}) {
                const long double f = F_distribution_upper_quantile(alpha, df1, df2);
                EXPECT_NEAR(static_cast<double>(F_distribution_upper(f, df1, df2) / alpha), 1.0,
                            1e-9);
            }
        }
    }
}

TEST(NonCentralF, LambdaZeroAndLimitsAreCentral) {
    for (long double f : {0.1L, 1.0L, 3.5L}) {
        const long double central = F_distribution_lower(f, 4, 11);
        EXPECT_EQ(Non_central_f_lower(f, 4, 11, 0), central);
        // The distribution is continuous in lambda at 0.
        EXPECT_NEAR(static_cast<double>(Non_central_f_lower(f, 4, 11, 1e-9L)),
                    static_cast<double>(central), 1e-9);
    }
    EXPECT_EQ(Non_central_f_lower(0, 4, 11, 3), 0);
    EXPECT_EQ(Non_central_f_lower(-2, 4, 11, 3), 0);
}

// As df2 grows, df1 F' tends to a non-central chi-square: with df1 = 2 and
// lambda = 0 the limit is 1 - exp(-f/2) at df1 f; and P(F' <= f) falls as lambda rises.
TEST(NonCentralF, LargeDenominatorLimitAndMonotoneInLambda) {
    EXPECT_NEAR(static_cast<double>(Non_central_f_lower(1.5L, 2, 1e7L, 0)),
                1 - std::exp(-1.5), 1e-6);
    long double previous = 1;
    for (long double lambda : {0.0L, 0.5L, 2.0L, 8.0L, 30.0L, 120.0L, 500.0L}) {
        const long double p = Non_central_f_lower(4.0L, 3, 17, lambda);
        EXPECT_LT(p, previous);
        previous = p;
    }
}

TEST(NonCentralF, LambdaSearchInvertsTheDistributionFunction) {
    for (long double p : {0.975L, 0.5L, 0.025L}) {
        const long double lambda = Non_central_f_lambda_for(47.33L, 3, 17, p);
        EXPECT_GT(lambda, 0);
        EXPECT_NEAR(static_cast<double>(Non_central_f_lower(47.33L, 3, 17, lambda)),
                    static_cast<double>(p), 1e-9);
    }
    // Below the central distribution's value no non-negative lambda fits.
    EXPECT_EQ(Non_central_f_lambda_for(0.1L, 3, 17, 0.5L), 0);
    // The search's final bracket, 1e-10 of lambda wide, holds the root: the
    // distribution function is above p just below it and not above just
    // beyond it (the search leaves out the midpoints far from the root).
    for (const long double df1 : {1.0L, 3.0L, 10.0L}) {
        for (const long double df2 : {2.0L, 17.0L, 1e6L}) {
            for (const long double f : {0.8L, 4.0L, 47.33L, 900.0L}) {
                for (const long double p : {0.99995L, 0.975L, 0.5L, 0.025L, 5e-5L}) {
                    const long double lambda = Non_central_f_lambda_for(f, df1, df2, p);
                    if (lambda == 0) {
                        EXPECT_LE(Non_central_f_lower(f, df1, df2, 0), p);
                        continue;
                    }
                    const long double w = 1e-10L * lambda;
                    EXPECT_GT(Non_central_f_lower(f, df1, df2, lambda - w), p)
                        << double(f) << " " << double(df1) << " " << double(df2) << " " << double(p);
                    EXPECT_LE(Non_central_f_lower(f, df1, df2, lambda + w), p)
                        << double(f) << " " << double(df1) << " " << double(df2) << " " << double(p);
                }
            }
        }
    }
}

TEST(NonCentralF, RefusesBadArguments) {
    EXPECT_THROW(Non_central_f_lower(1, 0, 5, 1), EDomainError);
    EXPECT_THROW(Non_central_f_lower(1, 3, -1, 1), EDomainError);
    EXPECT_THROW(Non_central_f_lower(1, 3, 5, -0.5L), EDomainError);
    EXPECT_THROW(Non_central_f_lower(1, 3, 5, 2e8L), EDomainError);
    EXPECT_THROW(Non_central_f_lower(1, 3, 5, std::nanl("")), EDomainError);
    EXPECT_THROW(Non_central_f_lambda_for(1, 3, 5, 1.5L), EDomainError);
    // A root beyond the bound is refused, not returned as the bound.
    EXPECT_THROW(Non_central_f_lambda_for(3e8L, 3, 100, 0.5L), EDomainError);
}

// Chi-square upper tails in closed form: exp(-x/2) for 2 degrees of freedom,
// exp(-x/2) (1 + x/2) for 4, erfc(sqrt(x/2)) for 1.
TEST(ChiSquareUpper, ClosedForms) {
    for (long double x : {0.05L, 1.0L, 4.0L, 7.935L, 30.0L, 120.0L}) {
        const long double e = std::exp(-x / 2);
        EXPECT_NEAR(static_cast<double>(Chi_square_upper(x, 2) / e), 1.0, 2e-11);
        EXPECT_NEAR(static_cast<double>(Chi_square_upper(x, 4) / (e * (1 + x / 2))), 1.0, 2e-11);
        EXPECT_NEAR(static_cast<double>(Chi_square_upper(x, 1) / std::erfc(std::sqrt(x / 2))),
                    1.0, 2e-11);
    }
    EXPECT_EQ(Chi_square_upper(0, 3), 1);
    EXPECT_THROW(Chi_square_upper(1, 0), EArgumentError);
}

} // namespace
