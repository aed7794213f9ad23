// The battery's cut probability and its independence column: a percentile
// cut gives back its percentage, and the binomial column for independent
// tests meets its closed forms, to 1e-13 relative (once 3.4e-11 and 1.5e-9
// off through the library's normal distribution function).
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/battery/battery_analysis.h"

namespace {

TEST(BatteryTailProbability, PercentileCutsAndTheIndependentColumn) {
    const std::vector<double> two = {1, .5, .5, 1};
    for (const double percentile : {0.1, 2.5, 5.0, 16.0, 50.0}) {
        TBatteryInputs in;
        in.Correlations = two;
        in.CutZ = PercentileCutZ(percentile);
        in.Draws = 1000;
        in.Threads = 1;
        const TBatteryResult r = RunBatteryAnalysis(in, TRunContext());
        const long double p = percentile / 100;
        EXPECT_NEAR(static_cast<double>(r.TailProbability / p), 1, 1e-13) << percentile;
        // Two independent tests: P(at least 1) = 1 - (1 - p)^2 = p (2 - p),
        // P(both) = p^2; the pair's one difference: at least 1 with p.
        ASSERT_EQ(r.BelowCut.Binomial.size(), 3u);
        EXPECT_NEAR(static_cast<double>(r.BelowCut.Binomial[1] / (p * (2 - p))), 1, 1e-13)
            << percentile;
        EXPECT_NEAR(static_cast<double>(r.BelowCut.Binomial[2] / (p * p)), 1, 1e-13)
            << percentile;
        EXPECT_NEAR(static_cast<double>(r.Pairs.Binomial[1] / p), 1, 1e-13) << percentile;
    }
}

} // namespace
