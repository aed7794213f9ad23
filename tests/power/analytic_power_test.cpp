/*
 * Holds the closed-form power of the t test to fixed figures, then to properties that need no
 * table. AnalyticTPower takes the effect in SD units, so the cases reduce raw scores first.
 * LimitingNormalPower supplies the ceiling that power must approach from below as n grows.
 */
#include "analysis/power/analytic_power.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalyticPower, PublishedFigures) {
    struct TCase {
        // 70 against a mean of 100 and SD 15 is (70 - 100) / 15 = -2, so the first and last rows
        // differ only in the alternative.
        double effect; // (expected - mean) / SD
        int n;
        double alpha;
        TAlternative alternative;
        double power;
    } const cases[] = {
        {(70.0 - 100) / 15, 16, 0.05, TAlternative::Less, 0.5819579},
        {(70.0 - 100) / 15, 10, 0.1, TAlternative::Less, 0.7039033},
        {-2, 16, 0.05, TAlternative::TwoSided, 0.4428042},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(static_cast<double>(AnalyticTPower(c.effect, c.n, c.alpha, c.alternative)),
                    c.power, 5e-8)
            << c.n << " " << c.alpha;
    }
}

TEST(AnalyticPower, AlternativesMirrorAndTendToTheNormalLimit) {
    // greater for +D is less for -D.
    EXPECT_NEAR(static_cast<double>(AnalyticTPower(1.5, 12, 0.05, TAlternative::Greater)),
                static_cast<double>(AnalyticTPower(-1.5, 12, 0.05, TAlternative::Less)), 1e-12);
    // No effect: the test's size is alpha exactly.
    for (TAlternative a : {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided})
        EXPECT_NEAR(static_cast<double>(AnalyticTPower(0, 9, 0.05, a)), 0.05, 1e-9);
    // Power grows with n toward the limit of the known-population test.
    const double limit = static_cast<double>(LimitingNormalPower(-2, 0.05, TAlternative::TwoSided));
    // Phi(0.040036) is about 0.5159678 and Phi(-3.959964) about 0.0000375.
    EXPECT_NEAR(limit, 0.5160053, 1e-6); // Phi(-1.959964 + 2) + Phi(-1.959964 - 2)
    double previous = 0;
    for (int n : {5, 20, 100, 800}) {
        const double power =
            static_cast<double>(AnalyticTPower(-2, n, 0.05, TAlternative::TwoSided));
        // Strict on both sides: a power that stalls or touches the limit fails.
        EXPECT_GT(power, previous) << n;
        EXPECT_LT(power, limit) << n;
        previous = power;
    }
    // previous now holds the power at n 800.
    EXPECT_NEAR(previous, limit, 2e-3);
}

} // namespace
