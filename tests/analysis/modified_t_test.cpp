/*
 * Checks the Student t distribution function against tabled quantiles, then the deficit test built
 * on the same distribution. The last test ties the two together, so an error in the tail or sign
 * handling of either one shows up as a disagreement.
 */
#include "analysis/modified_t.h"

#include <gtest/gtest.h>

namespace {

// The tabled quantiles have six decimals, hence the tolerance of 1e-6.
TEST(StudentTCdf, MatchesTabledQuantiles) {
    struct Case {
        int df;
        double x;
        double expected;
        double tolerance;
    } cases[] = {
        {1, 1.0, 0.75, 1e-9},                                     // Cauchy
        {1, -1.0, 0.25, 1e-9},        {2, 4.302653, 0.975, 1e-6}, // even df
        {3, 3.182446, 0.975, 1e-6},                               // odd df
        {10, 2.228139, 0.975, 1e-6},  {19, 1.729133, 0.95, 1e-6}, {19, -2.093024, 0.025, 1e-6},
        {120, 1.979930, 0.975, 1e-6}, {19, 0.0, 0.5, 1e-12},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(StudentTCdf(c.df, c.x), c.expected, c.tolerance)
            << "df " << c.df << ", x " << c.x;
    }
}

TEST(StudentTCdf, CauchyUsesTheNineDecimalTwoOverPi) {
    // 0.5 + (pi/4) * 0.636619772 / 2 lies just below 0.75.
    const double f = StudentTCdf(1, 1.0);
    // The rounded constant is about 3.7e-10 short of 2/pi; times pi/8 that puts the result about
    // 1.4e-10 below 0.75. A more exact constant could fail this line.
    EXPECT_LT(f, 0.75);
    EXPECT_GT(f, 0.75 - 1e-9);
}

// t is (score - mean) / (sd * sqrt((n + 1) / n)): for 70 it is -30 / 15.370 = -1.952. The p is the
// tail beyond |t|, so 70 and 130 share it and only the percentage and the deficit flag tell them
// apart.
TEST(DeficitTest, WorkedValues) {
    struct Case {
        const char* name;
        double score, mean, sd, n;
        double t, p, percent;
        bool deficit;
    } cases[] = {
        {"below the mean", 70, 100, 15, 20, -1.952, 0.03293, 3.2930, true},
        {"as far above the mean", 130, 100, 15, 20, 1.952, 0.03293, 96.7070, false},
        {"at the mean", 100, 100, 15, 20, 0.0, 0.5, 50.0, false},
        {"smallest sample", 2, 5, 1, 3, -2.598, 0.06084, 6.0845, false},
        {"far above the mean", 200, 100, 15, 20, 6.506, 0.0, 99.99984, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDeficitResult r = DeficitTest(c.score, c.mean, c.sd, c.n);
        EXPECT_NEAR(static_cast<double>(r.T), c.t, 5e-4);
        EXPECT_NEAR(static_cast<double>(r.POneTailed), c.p, 5e-6);
        EXPECT_NEAR(static_cast<double>(r.PercentBelow), c.percent, 5e-5);
        EXPECT_EQ(r.MeetsDeficit, c.deficit);
        EXPECT_EQ(r.PercentLower, 0.0L); // the interval is not this test's
        EXPECT_EQ(r.PercentUpper, 0.0L);
    }
}

// 19 degrees of freedom are n - 1. The scores lie on both sides of the mean, two of them close to
// it, to cover both signs of t.
TEST(DeficitTest, PercentBelowIsTheDistributionFunctionAtT) {
    for (double score : {40.0, 85.0, 99.9, 100.1, 118.0, 160.0}) {
        const TDeficitResult r = DeficitTest(score, 100, 15, 20);
        EXPECT_NEAR(static_cast<double>(r.PercentBelow),
                    100 * StudentTCdf(19, static_cast<double>(r.T)), 1e-9)
            << score;
    }
}

} // namespace
