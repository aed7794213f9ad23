// One rule for every entry: a percentage's (or the abnormality index's)
// interval is widened to take in its estimate where a limit lies beyond it,
// and the limits as computed are kept beside it.
#include <gtest/gtest.h>

#include "analysis/deficit/deficit_analysis.h"
#include "analysis/profile/profile_analysis.h"

namespace {

TEST(IntervalWidening, TheProfileTakesInItsEstimateAsTheDeficitDoes) {
    // The predictive index (the test's p, 5.2e-5) lies above the interval
    // from the non-central F (its upper limit 4.8e-8): once printed beside
    // an interval that left it out.
    TProfileInputs in;
    in.DistanceOnly = true;
    in.SquaredDistance = 200;
    in.Tasks = 3;
    in.ControlN = 10;
    in.Estimator = TAbnormalityEstimator::Predictive;
    const TProfileAnalysisResult far = RunProfileAnalysis(in);
    const long double index = ChosenEstimate(far).Index;
    EXPECT_LT(far.IndexUpperUnwidened, index);
    EXPECT_EQ(far.IndexUpper, index);
    EXPECT_EQ(far.IndexLower, far.IndexLowerUnwidened);
    // The bias-corrected estimate lies inside: nothing moves.
    in.Estimator = TAbnormalityEstimator::BiasCorrected;
    const TProfileAnalysisResult inside = RunProfileAnalysis(in);
    EXPECT_EQ(inside.IndexLower, inside.IndexLowerUnwidened);
    EXPECT_EQ(inside.IndexUpper, inside.IndexUpperUnwidened);

    // The deficit test with 3 controls, z = -40: the t's 0.0416% against the
    // z interval's upper limit near 1.2e-8%.
    TDeficitInputs d;
    d.ControlMean = 0;
    d.ControlSd = 1;
    d.ControlN = 3;
    d.PatientScore = -40;
    const TDeficitAnalysisResult deficit = FrequentistDeficitTest(d, TRunContext{});
    ASSERT_TRUE(deficit.HasUnwidened);
    EXPECT_LT(deficit.PercentUpperUnwidened, 1e-7L);
    EXPECT_EQ(deficit.PercentUpper, deficit.Percent);
    EXPECT_EQ(deficit.PercentLower, deficit.PercentLowerUnwidened);
}

} // namespace
