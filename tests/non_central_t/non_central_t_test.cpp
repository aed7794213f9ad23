// Non-central t distribution: reference values, moments, the central and
// reflected cases, the support, re-parameterisation and the refused inputs.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/non_central_t_distribution.h"
#include "distrib/special_functions.h"
#include "distrib/t_distribution.h"

namespace {

constexpr long double Eight_decimals = 5e-9L;

struct tReference {
    long double x, nu, delta, cdf, density;
};

// Values to eight decimals.
constexpr tReference References[] = {
    {2, 10, 1, 0.80761156L, 0.22542405L},   {1, 10, 1, 0.49024005L, 0.37984053L},
    {-1, 5, 0.5, 0.08244409L, 0.12118154L}, {3, 20, 2.5, 0.66160287L, 0.31749019L},
    {0.5, 4, -1, 0.92638883L, 0.11826883L}, {10, 19, 8, 0.83755559L, 0.11426800L},
    {0, 10, 1, 0.15865525L, 0.23600616L}, // F(0) = Phi(-delta); f(0) = e^(-1/2) t_10(0)
};

TEST(NonCentralT, ReferenceValues) {
    for (const auto& r : References) {
        SCOPED_TRACE(testing::Message() << "x=" << double(r.x) << " nu=" << double(r.nu)
                                        << " delta=" << double(r.delta));
        tNon_central_t_distribution d(r.nu, r.delta);
        EXPECT_NEAR(double(d.Distribution_function(r.x)), double(r.cdf), double(Eight_decimals));
        EXPECT_NEAR(double(d.Density(r.x)), double(r.density), double(Eight_decimals));
    }
}

TEST(NonCentralT, Moments) {
    struct {
        long double nu, delta, mean, variance;
    } const cases[] = {
        {3, 1, 1.38197660L, 4.09014068L},
        {10, 1, 1.08372231L, 1.32554596L},
        {19, 8, 8.33411159L, 3.18964279L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "nu=" << double(c.nu) << " delta=" << double(c.delta));
        tNon_central_t_distribution d(c.nu, c.delta);
        EXPECT_NEAR(double(d.Mean()), double(c.mean), double(Eight_decimals));
        EXPECT_NEAR(double(d.Variance()), double(c.variance), double(Eight_decimals));
        EXPECT_NEAR(double(d.Standard_deviation()), std::sqrt(double(c.variance)), 1e-8);
    }
    EXPECT_FALSE(tNon_central_t_distribution(1, 1).Has_mean());
    EXPECT_TRUE(tNon_central_t_distribution(1.5, 1).Has_mean());
    EXPECT_FALSE(tNon_central_t_distribution(2, 1).Has_variance());
    EXPECT_TRUE(tNon_central_t_distribution(2.5, 1).Has_variance());
    EXPECT_THROW(tNon_central_t_distribution(2, 1).Standard_deviation(), EArgumentError);
}

// Below 5e-12 the work is handed to the central t: identical results.
TEST(NonCentralT, NearZeroNoncentralityIsCentralT) {
    for (long double nu : {1.0L, 4.5L, 19.0L, 2000.0L}) {
        tT_distribution central(nu);
        for (long double delta : {0.0L, 4e-12L, -4e-12L}) {
            tNon_central_t_distribution d(nu, delta);
            for (long double x : {-3.0L, -0.25L, 0.0L, 1.0L, 7.5L}) {
                EXPECT_EQ(d.Distribution_function(x), central.Distribution_function(x));
                EXPECT_EQ(d.Density(x), central.Density(x));
            }
        }
    }
}

// F(0) = Phi(-delta); f(0) = e^(-delta^2/2) times the central density at 0
// (to the accuracy of the six-term log-gamma series behind both).
TEST(NonCentralT, AtZero) {
    for (long double nu : {3.0L, 10.0L, 29.0L}) {
        const long double central_at_zero = tT_distribution(nu).Density(0);
        for (long double delta : {-12.3L, -1.0L, 1e-11L, 0.3L, 2.0L, 5.5L}) {
            SCOPED_TRACE(testing::Message() << "nu=" << double(nu) << " delta=" << double(delta));
            tNon_central_t_distribution d(nu, delta);
            EXPECT_NEAR(double(d.Distribution_function(0)),
                        0.5 * std::erfc(double(delta) / std::sqrt(2.0)), 1e-11);
            const long double expected = std::exp(-delta * delta / 2) * central_at_zero;
            EXPECT_NEAR(double(d.Density(0)), double(expected), 1e-10 * double(expected));
        }
    }
}

// F(x; nu, -delta) = 1 - F(-x; nu, delta) and f(x; nu, -delta) = f(-x; nu, delta).
TEST(NonCentralT, Reflection) {
    for (long double nu : {4.0L, 19.0L}) {
        for (long double delta : {0.5L, 3.0L, 8.9L}) {
            tNon_central_t_distribution pos(nu, delta);
            tNon_central_t_distribution neg(nu, -delta);
            for (long double x : {-9.0L, -1.0L, -0.1L, 0.0L, 0.7L, 4.0L}) {
                SCOPED_TRACE(testing::Message() << "nu=" << double(nu) << " delta=" << double(delta)
                                                << " x=" << double(x));
                EXPECT_EQ(neg.Distribution_function(x), 1 - pos.Distribution_function(-x));
                EXPECT_EQ(neg.Density(x), pos.Density(-x));
            }
        }
    }
}

// Beyond +-2147483647 (and at the infinities, the limits of the real line)
// the density is 0 and the distribution function 0 or 1.
TEST(NonCentralT, BeyondSupport) {
    const long double inf = std::numeric_limits<long double>::infinity();
    for (long double delta : {-3.0L, 2.0L}) {
        tNon_central_t_distribution d(10, delta);
        for (long double x : {-3e9L, -inf}) {
            EXPECT_EQ(d.Density(x), 0);
            EXPECT_EQ(d.Distribution_function(x), 0);
        }
        for (long double x : {3e9L, inf}) {
            EXPECT_EQ(d.Density(x), 0);
            EXPECT_EQ(d.Distribution_function(x), 1);
        }
    }
}

TEST(NonCentralT, SetParametersEqualsNewObject) {
    tNon_central_t_distribution moved(12, 2.0L);
    (void)moved.Distribution_function(1);
    EXPECT_TRUE(moved.Set_parameters(7, -1.5L, 0));
    tNon_central_t_distribution fresh(7, -1.5L);
    for (long double x : {-4.0L, -1.0L, 0.0L, 2.5L}) {
        EXPECT_EQ(moved.Distribution_function(x), fresh.Distribution_function(x));
        EXPECT_EQ(moved.Density(x), fresh.Density(x));
    }
    EXPECT_EQ(moved.Mean(), fresh.Mean());
    EXPECT_EQ(moved.Variance(), fresh.Variance());
    EXPECT_EQ(moved.Quantile(0.975L), fresh.Quantile(0.975L));
    EXPECT_EQ(moved.Central_t->Degrees_of_freedom, 7);

    // A refused value leaves the previous parameters in force.
    EXPECT_THROW(moved.Set_parameters(0, 1, 0), EArgumentError);
    EXPECT_THROW(moved.Set_parameters(7, 2147483647.0L, 0), EArgumentError);
    EXPECT_EQ(moved.Degrees_of_freedom, 7);
    EXPECT_EQ(moved.Noncentrality, -1.5L);
    EXPECT_EQ(moved.Distribution_function(1), fresh.Distribution_function(1));
}

// The quantile search of the framework on this class, as the interval
// estimate uses it.
TEST(NonCentralT, QuantileInvertsDistributionFunction) {
    for (long double p : {0.025L, 0.5L, 0.975L}) {
        tNon_central_t_distribution d(19, -8.9L);
        const long double x = d.Quantile(p);
        EXPECT_NEAR(double(d.Distribution_function(x)), double(p), 1e-10);
    }
}

// Arguments the series cannot take end in an exception, never in a hang,
// a recursion or an index beyond 32 bits.
TEST(NonCentralT, RefusedInputsRaise) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    for (long double delta : {0.0L, 1.0L, -2.0L}) {
        tNon_central_t_distribution d(10, delta);
        EXPECT_THROW(d.Distribution_function(nan), EArgumentError);
        EXPECT_THROW(d.Density(nan), EArgumentError);
    }
    for (long double delta : {65536.0L, -65536.0L, 1e6L, -2147483646.0L}) {
        SCOPED_TRACE(testing::Message() << "delta=" << double(delta));
        tNon_central_t_distribution d(19, delta);
        EXPECT_THROW(d.Distribution_function(1), EArgumentError);
        EXPECT_THROW(d.Density(1), EArgumentError);
        EXPECT_THROW(d.Quantile(0.5L), EArgumentError);
    }
    EXPECT_THROW(tNon_central_t_distribution(nan, 1), EArgumentError);
    EXPECT_THROW(tNon_central_t_distribution(10, nan), EArgumentError);
    EXPECT_THROW(tNon_central_t_distribution(10, std::numeric_limits<long double>::infinity()),
                 EArgumentError);
}

// Large degrees of freedom with a large Poisson mode, where the gamma-ratio
// coefficient of the starting beta terms alone exceeds the extended range
// (about e^12000 at nu = 99999, delta = 512): the series still gives the
// right probability. For large nu, T is close to normal with mean delta and
// variance 1 + t^2 / (2 nu).
TEST(NonCentralT, LargeDegreesOfFreedom) {
    struct Case {
        long double nu, delta;
    };
    for (const Case c : {Case{99999, 512}, Case{9999, -200}, Case{999998, -2000}}) {
        SCOPED_TRACE(testing::Message() << "nu=" << double(c.nu) << " delta=" << double(c.delta));
        tNon_central_t_distribution d(c.nu, c.delta);
        for (const long double z : {-1.959963985L, 0.0L, 1.959963985L}) {
            const long double t = c.delta + z * std::sqrt(1 + c.delta * c.delta / (2 * c.nu));
            const long double expected = 0.5L * (1 + std::erf(double(z / std::sqrt(2.0L))));
            EXPECT_NEAR(double(d.Distribution_function(t)), double(expected), 2e-3);
        }
        const long double f = d.Density(c.delta);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_GT(f, 0);
    }
}

// Large but admissible non-centralities: the series still sums to a proper
// probability, and at delta = 32000 (where the rounded Poisson mass keeps
// the remainder test from ever succeeding) the upward pass ends all the same.
// For large delta, P(T <= r delta) tends to P(V / nu >= 1 / r^2).
TEST(NonCentralT, LargeNoncentrality) {
    tNon_central_t_distribution d(30, 1000);
    const long double median = d.Quantile(0.5L);
    EXPECT_NEAR(double(d.Distribution_function(median)), 0.5, 1e-10);
    EXPECT_GT(d.Density(median), 0);
    EXPECT_EQ(d.Distribution_function(0), 0); // Phi(-1000) underflows to 0

    const long double chi_square_limit = 1 - Gamma_p(19 / (2 * 1.03L * 1.03L), 9.5L);
    for (long double delta : {16000.0L, 32000.0L, 65535.0L}) {
        tNon_central_t_distribution big(19, delta);
        EXPECT_NEAR(double(big.Distribution_function(1.03L * delta)), double(chi_square_limit),
                    1e-8)
            << "delta=" << double(delta);
        EXPECT_GT(big.Density(1.03L * delta), 0);
    }
}

} // namespace
