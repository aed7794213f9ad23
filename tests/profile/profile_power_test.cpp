// The profile test's power against the t test's power with one task, and the
// sample-size search.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/power/analytic_power.h"
#include "analysis/profile/profile_power.h"
#include "distrib/argument_checks.h"

namespace {

// With one task the profile test is the two-sided modified t test, whose
// power has its own closed form (the non-central t).
TEST(ProfilePower, OneTaskEqualsTheTwoSidedTTestPower) {
    for (long double effect : {0.5L, 1.5L, 2.5L}) {
        for (std::int32_t n : {5, 12, 40}) {
            const long double t_power = AnalyticTPower(effect, n, 0.05, TAlternative::TwoSided);
            EXPECT_NEAR(static_cast<double>(ProfilePower(effect * effect, 1, n, 0.05)),
                        static_cast<double>(t_power), 2e-7)
                << static_cast<double>(effect) << " " << n;
        }
    }
}

TEST(ProfilePower, NoShiftGivesAlphaAndPowerGrowsWithN) {
    EXPECT_NEAR(static_cast<double>(ProfilePower(0, 3, 20, 0.05)), 0.05, 1e-9);
    long double previous = 0;
    for (std::int32_t n : {5, 10, 20, 80, 400}) {
        const long double p = ProfilePower(9, 3, n, 0.05);
        EXPECT_GT(p, previous);
        previous = p;
    }
    EXPECT_LT(previous, ProfileLimitingPower(9, 3, 0.05));
}

// The limit as n grows is the non-central chi-square's tail beyond the
// chi-square's quantile; references from mpmath at 30 digits (the Poisson
// mixture of regularized upper incomplete gamma functions). The power at a
// huge n kept only about seven digits, and other ones on other platforms.
TEST(ProfilePower, LimitIsTheNonCentralChiSquareTail) {
    const struct {
        long double DeltaSquared;
        std::int32_t K;
        double Reference;
    } cases[] = {
        {4, 1, 0.516005273976174737},   // = Phi(2 - 1.96) + Phi(-2 - 1.96)
        {7.935L, 3, 0.650139958120207261},
        {100, 5, 0.999999999998765447},
        {0.01L, 2, 0.0507498636796488979},
        {0, 4, 0.05},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(ProfileLimitingPower(c.DeltaSquared, c.K, 0.05)),
                    c.Reference, 1e-10 * c.Reference)
            << static_cast<double>(c.DeltaSquared) << " " << c.K;
    }
}

TEST(ProfilePower, SampleSizeSearchFindsTheSmallestN) {
    const TSampleSizeResult s = ProfileSampleSize(9, 3, 0.05, 0.6);
    ASSERT_TRUE(s.Reached);
    EXPECT_GE(ProfilePower(9, 3, s.N, 0.05), 0.6L);
    EXPECT_LT(ProfilePower(9, 3, s.N - 1, 0.05), 0.6L);
    const TSampleSizeResult out = ProfileSampleSize(4, 3, 0.05, 0.99);
    EXPECT_TRUE(out.BeyondLimit);
    EXPECT_FALSE(out.Reached);
}

TEST(ProfilePower, RefusesBadInputs) {
    EXPECT_THROW(ProfilePower(1, 3, 3, 0.05), EArgumentError);
    EXPECT_THROW(ProfilePower(-1, 3, 20, 0.05), EArgumentError);
    EXPECT_THROW(ProfilePower(1, 0, 20, 0.05), EArgumentError);
    EXPECT_THROW(ProfilePower(1, 3, 20, 1.5), EArgumentError);
    EXPECT_THROW(ProfileSampleSize(1, 3, 0.05, 1), EArgumentError);
}

} // namespace
