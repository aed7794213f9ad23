// Student's t distribution.
#include <gtest/gtest.h>

#include "distrib_test_helpers.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "distrib/distrib.h"

namespace {

// Notes each x at which the distribution function is evaluated and then defers to the base class.
// Quantile reaches the override through the virtual call, so the list shows the path of its
// search; direct calls from a test are recorded too.
class Recording_t : public tT_distribution {
public:
    explicit Recording_t(long double nu) : tT_distribution(nu) {}
    long double Distribution_function(long double x) const override {
        Calls.push_back(x);
        return tT_distribution::Distribution_function(x);
    }
    // Mutable because the overridden function is const and still has to append.
    mutable std::vector<long double> Calls;
};

TEST(StudentT, HalfAtZeroAndSymmetric) {
    // 1000 and 1000.5 lie on either side of the switch to the normal approximation, and both sides
    // must give exactly 0.5 at zero.
    for (long double nu : {0.3L, 1.0L, 2.0L, 10.0L, 1000.0L, 1000.5L, 1e6L}) {
        tT_distribution t(nu);
        EXPECT_EQ(t.Distribution_function(0), 0.5L) << D(nu);
        for (long double x : {0.1L, 1.0L, 2.5L, 40.0L}) {
            EXPECT_NEAR(D(t.Distribution_function(x) + t.Distribution_function(-x)), 1, 1e-12)
                << D(nu) << " " << D(x);
        }
    }
}

TEST(StudentT, ReferenceValues) {
    tT_distribution one(1);
    // One degree of freedom is the Cauchy distribution: 1/2 + atan(1)/pi = 0.75, with density 1/pi
    // at 0. For two, F(x) = 1/2 + x / (2 sqrt(2 + x^2)), which at 1 is about 0.7887.
    EXPECT_NEAR(D(one.Distribution_function(1)), 0.75, 1e-10);
    EXPECT_NEAR(D(one.Density(0)), 1 / std::numbers::pi, 1e-10);
    tT_distribution two(2);
    EXPECT_NEAR(D(two.Distribution_function(1)), 0.5 + 1 / (2 * std::sqrt(3.0)), 1e-10);
    tT_distribution ten(10);
    EXPECT_NEAR(D(ten.Quantile(0.975L)), 2.228138852, 1e-9);
    EXPECT_NEAR(D(ten.Density(0)), 0.3891083840, 1e-9);
    // The incomplete beta up to 1000 degrees of freedom, the normal above.
    tT_distribution at_limit(1000);
    tT_distribution above(1000.5L);
    // The two expected values differ by about 1.4e-4, far more than the tolerance, so the test
    // notices if the switch moves to the other side of either nu.
    EXPECT_NEAR(D(at_limit.Distribution_function(2)), 0.9771148, 5e-8);
    EXPECT_NEAR(D(above.Distribution_function(2)), 0.9772499, 5e-8);
}

TEST(StudentT, Moments) {
    // The mean needs nu > 1 and the variance nu > 2, both strictly, so the limits themselves are
    // refused. The variance is nu / (nu - 2), which is 4 / 2 = 2 for nu = 4.
    EXPECT_EQ(Argument_error_text([] { tT_distribution(1).Mean(); }), Message_text(1362));
    EXPECT_EQ(Argument_error_text([] { tT_distribution(2).Variance(); }), Message_text(1363));
    EXPECT_EQ(Argument_error_text([] { tT_distribution(2).Standard_deviation(); }),
              Message_text(1363));
    tT_distribution four(4);
    EXPECT_EQ(four.Mean(), 0);
    EXPECT_EQ(four.Variance(), 2);
    EXPECT_NEAR(D(four.Standard_deviation()), std::sqrt(2.0), 1e-15);
    EXPECT_FALSE(tT_distribution(1).Has_mean());
    EXPECT_TRUE(tT_distribution(1.01L).Has_mean());
    EXPECT_FALSE(tT_distribution(2).Has_variance());
    EXPECT_TRUE(tT_distribution(2.5L).Has_variance());
}

TEST(StudentT, ParameterChecks) {
    EXPECT_EQ(Argument_error_text([] { tT_distribution t(0); }), Message_text(1301) + "0");
    EXPECT_EQ(Argument_error_text([] { tT_distribution t(-3); }), Message_text(1301) + "0");
    EXPECT_EQ(Argument_error_text([] { tT_distribution t(2147483647); }),
              Message_text(1303) + "2147483647");
    tT_distribution t(5);
    // Changing an existing object goes through a check as well, so 0 degrees of freedom cannot get
    // in after construction.
    EXPECT_THROW(t.Set_parameters(0, 0, 0), EArgumentError);
}

TEST(StudentT, QuantileSearchWithoutMeanOrVarianceStartsAtZeroWithStepEight) {
    Recording_t t(0.5L);
    const long double x = t.Quantile(0.9L);
    ASSERT_GE(t.Calls.size(), 2u);
    EXPECT_EQ(t.Calls[0], 8);
    EXPECT_NEAR(D(t.Distribution_function(x)), 0.9, 1e-10);
    Recording_t ten(10);
    ten.Quantile(0.975L);
    // The variance is 10 / 8, so the first point tried lies two standard deviations from the mean
    // 0, at about 2.236.
    EXPECT_EQ(ten.Calls[0], 2 * std::sqrt(10.0L / 8));
}

TEST(StudentT, HeavyTailQuantileBeyondTheSupportEndsAtItsEdge) {
    // With 0.1 degrees of freedom F(2147483647) is about 0.95.
    tT_distribution t(0.1L);
    // Even at the last whole number inside the support the function stays below 0.99, so no point
    // there reaches that probability and the search has to stop at the edge.
    EXPECT_LT(t.Distribution_function(2147483646), 0.99);
    EXPECT_EQ(t.Quantile(0.99L), 2147483647);
    EXPECT_EQ(t.Quantile(0.01L), -2147483647);
}

TEST(StudentT, SetParametersAgainLeavesNoTrace) {
    // Starts below one degree of freedom, where draws use the owned gamma, so that anything kept
    // from that case would show after the move to 10.
    tT_distribution moved(0.5L);
    moved.Set_parameters(10, 0, 0);
    tT_distribution fresh(10);
    EXPECT_EQ(moved.Log_constant, fresh.Log_constant);
    EXPECT_EQ(moved.Draw_bound, fresh.Draw_bound);
    EXPECT_EQ(moved.Distribution_function(1.3L), fresh.Distribution_function(1.3L));
    EXPECT_EQ(moved.Density(1.3L), fresh.Density(1.3L));
    EXPECT_EQ(moved.Quantile(0.3L), fresh.Quantile(0.3L));
    Reset_uniform_random();
    const long double a = moved.Random_value();
    // Both objects must draw from the same generator state, or their values could not be compared.
    Reset_uniform_random();
    EXPECT_EQ(a, fresh.Random_value());
    // Below one degree of freedom the owned gamma takes the new shape.
    moved.Set_parameters(0.25L, 0, 0);
    // The gamma's shape is nu / 2 = 0.125, and in this range Draw_bound holds the square root of
    // that shape.
    EXPECT_EQ(moved.Inner_gamma->Shape, 0.125L);
    EXPECT_EQ(moved.Draw_bound, std::sqrt(0.125L));
    Reset_uniform_random();
}

TEST(StudentT, ManyDegreesOfFreedomRaiseNoFault) {
    Clear_fp_faults();
    for (long double nu : {999.0L, 1001.0L, 5400.0L, 999998.0L, 2e9L}) {
        tT_distribution t(nu);
        EXPECT_FALSE(Fp_fault_raised()) << D(nu);
        // max |x| (1 + x^2/nu)^(-(nu+1)/4) tends to sqrt(2/e).
        EXPECT_NEAR(D(t.Draw_bound), std::sqrt(2 / std::numbers::e), 1e-3) << D(nu);
    }
    // The values lie just on either side of 1000, so the bound must not jump where its computation
    // changes.
    tT_distribution direct(1000);
    tT_distribution logarithmic(1000.000001L);
    EXPECT_NEAR(D(direct.Draw_bound), D(logarithmic.Draw_bound), 1e-12);
    Clear_fp_faults();
}

TEST(StudentT, PolarDrawTakesUBeforeV) {
    Reset_uniform_random();
    const long double u = 2 * Uniform_random() - 1;
    const long double v = 2 * Uniform_random() - 1;
    // A rejected first pair would make the generator draw again, and the formulas below would then
    // use the wrong u and v.
    ASSERT_LE(u * u + v * v, 1); // the first pair is accepted
    Reset_uniform_random();
    tT_distribution three(3);
    // Exact equality fixes which uniform is u and which is v; swapping them would change every
    // seeded sequence.
    EXPECT_EQ(three.Random_value(), std::sqrt(3.0L) * v / (u + 1));
    Reset_uniform_random();
    tT_distribution cauchy(1);
    EXPECT_EQ(cauchy.Random_value(), v / u);
    Reset_uniform_random();
}

TEST(StudentT, SameStartSameSequence) {
    tT_distribution t(3);
    for (long double nu : {3.0L, 7.0L, 0.5L}) {
        t.Set_parameters(nu, 0, 0);
        Reset_uniform_random();
        std::vector<long double> first;
        for (int i = 0; i < 50; ++i) {
            first.push_back(t.Random_value());
        }
        // Only the generator is reset, not t, so a value held back inside the object between draws
        // would shift the second run.
        Reset_uniform_random();
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(t.Random_value(), first[static_cast<std::size_t>(i)]) << D(nu);
        }
    }
    Reset_uniform_random();
}

} // namespace
