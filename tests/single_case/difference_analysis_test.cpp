// The tests of the difference between two tasks: the published UDT and RSDT
// numbers, the standard prior against the dissociation analysis's BSDT bit
// for bit, the Bayesian unstandardized test's limit (the UDT), the calibrated
// prior's large-sample limit, alternatives and extreme inputs.
#include "analysis/difference/difference_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/bayesian_standardized_difference.h"
#include "analysis/run_case_analysis.h"
#include "distrib/argument_checks.h"

namespace {

TDifferenceInputs Difference(double mx, double sx, double my, double sy, double r, int n, double x,
                             double y, TDifferenceTest test) {
    TDifferenceInputs inputs;
    inputs.ControlMeanX = mx;
    inputs.ControlSdX = sx;
    inputs.ControlMeanY = my;
    inputs.ControlSdY = sy;
    inputs.ControlCorrelation = r;
    inputs.ControlN = n;
    inputs.PatientX = x;
    inputs.PatientY = y;
    inputs.Test = test;
    return inputs;
}

TEST(DifferenceAnalysis, PublishedUdtAndRsdtNumbers) {
    const TDifferenceAnalysisResult udt = RunDifferenceAnalysis(
        Difference(0, 1, 0, 1, 0.68, 20, -3.857, -1.875, TDifferenceTest::Udt), TRunContext{});
    EXPECT_NEAR(static_cast<double>(udt.T), -2.41779, 0.000005);
    EXPECT_EQ(19, udt.Df);
    EXPECT_NEAR(static_cast<double>(udt.PValue), 0.025830, 0.0000005);

    const TDifferenceAnalysisResult rsdt = RunDifferenceAnalysis(
        Difference(0, 1, 0, 1, 0.584064, 28, -1.7548574, -0.7836956, TDifferenceTest::Rsdt),
        TRunContext{});
    // The published t is psi without its sign; here it carries the sign of Z_X - Z_Y.
    EXPECT_NEAR(static_cast<double>(rsdt.T), -1.015, 0.0005);
    EXPECT_NEAR(static_cast<double>(rsdt.PValue), 0.3191, 0.00005);
    EXPECT_NEAR(static_cast<double>(rsdt.ZX), -1.7548574, 1e-12);
    EXPECT_NEAR(static_cast<double>(rsdt.ZDcc),
                (-1.7548574 + 0.7836956) / std::sqrt(2 - 2 * 0.584064), 1e-12);
}

// Standard prior, standardized, two-sided, 95%, 100000 iterations, fixed
// start: the dissociation analysis's BSDT to the last bit.
TEST(BayesianDifferenceWithPrior, StandardPriorIsTheDissociationTestBitForBit) {
    const TCaseInputs cases[] = {
        {100, 15, 50, 10, 0.5, 20, 70, 50, coBayesian},
        {50, 10, 100, 15, 0.5, 20, 50, 70, coBayesian},
        {0, 1, 0, 1, 0.9, 5, -3, -1, coBayesian},
        {1e-7, 3e-8, 2e6, 7e5, -0.3, 3, 0, 1e6, coBayesian},
    };
    for (const TCaseInputs& c : cases) {
        const TBsdtResult expected = BayesianDifferenceTest(c);
        TDifferenceInputs inputs = Difference(c.ControlMeanX, c.ControlSdX, c.ControlMeanY,
                                              c.ControlSdY, c.ControlCorrelation, c.ControlN,
                                              c.PatientX, c.PatientY, TDifferenceTest::Bsdt);
        inputs.Prior = TDifferencePrior::Standard;
        const TDifferenceAnalysisResult r = RunDifferenceAnalysis(inputs, TRunContext{});
        SCOPED_TRACE(c.PatientX);
        EXPECT_EQ(0, std::memcmp(&expected.PercentEstimate, &r.Percent, 10));
        EXPECT_EQ(expected.PValue, static_cast<double>(r.PValue));
        EXPECT_EQ(expected.PercentLower, static_cast<double>(r.PercentLower));
        EXPECT_EQ(expected.PercentUpper, static_cast<double>(r.PercentUpper));
        EXPECT_EQ(c.ControlN - 1, r.Df);
    }
}

// Under the standard prior the difference X - Y has the posterior of a single
// task with n - 1 degrees of freedom (a linear combination of an inverse
// Wishart draw is inverse Wishart with one df fewer), so the Bayesian
// unstandardized test's p tends to the UDT's p.
TEST(BayesianDifferenceWithPrior, UnstandardizedStandardPriorTendsToTheUdt) {
    for (TAlternative alternative : {TAlternative::Less, TAlternative::TwoSided}) {
        TDifferenceInputs inputs =
            Difference(100, 15, 90, 12, 0.6, 12, 75, 92, TDifferenceTest::Udt);
        inputs.Alternative = alternative;
        const double p = static_cast<double>(RunDifferenceAnalysis(inputs, TRunContext{}).PValue);
        inputs.Test = TDifferenceTest::Bsdt;
        inputs.Prior = TDifferencePrior::Standard;
        inputs.Standardized = false;
        inputs.Iterations = 1000000;
        const TDifferenceAnalysisResult bayes = RunDifferenceAnalysis(inputs, TRunContext{});
        const double se =
            std::sqrt(p * (1 - p) / 1e6) * (alternative == TAlternative::TwoSided ? 2 : 1);
        EXPECT_NEAR(p, static_cast<double>(bayes.PValue), 4 * se);
        EXPECT_TRUE(bayes.IntervalOnZD);
    }
}

// Both priors lead to the same posterior as the sample grows: at n = 2000
// the calibrated and the standard tests agree within the Monte Carlo error.
TEST(BayesianDifferenceWithPrior, CalibratedPriorMeetsTheStandardOneForLargeSamples) {
    TDifferenceInputs inputs = Difference(0, 1, 0, 1, 0.6, 2000, -2.5, -0.5, TDifferenceTest::Bsdt);
    inputs.Iterations = 200000;
    inputs.Prior = TDifferencePrior::Calibrated;
    const TDifferenceAnalysisResult calibrated = RunDifferenceAnalysis(inputs, TRunContext{});
    inputs.Prior = TDifferencePrior::Standard;
    const TDifferenceAnalysisResult standard = RunDifferenceAnalysis(inputs, TRunContext{});
    const double p = static_cast<double>(standard.PValue);
    EXPECT_NEAR(p, static_cast<double>(calibrated.PValue), 6 * std::sqrt(p * (1 - p) / 2e5));
    EXPECT_EQ(1998, calibrated.Df);
    EXPECT_EQ(1999, standard.Df);
}

TEST(DifferenceAnalysis, AlternativesHalveOrMirrorTheTwoSidedP) {
    for (TDifferenceTest test :
         {TDifferenceTest::Udt, TDifferenceTest::Rsdt, TDifferenceTest::Bsdt}) {
        TDifferenceInputs inputs = Difference(100, 15, 50, 10, 0.5, 20, 70, 50, test);
        inputs.Iterations = 20000;
        inputs.Alternative = TAlternative::TwoSided;
        const double two = static_cast<double>(RunDifferenceAnalysis(inputs, TRunContext{}).PValue);
        inputs.Alternative = TAlternative::Less; // X below Y: the patient's side
        const double less =
            static_cast<double>(RunDifferenceAnalysis(inputs, TRunContext{}).PValue);
        inputs.Alternative = TAlternative::Greater;
        const double greater =
            static_cast<double>(RunDifferenceAnalysis(inputs, TRunContext{}).PValue);
        SCOPED_TRACE(static_cast<int>(test));
        EXPECT_NEAR(two / 2, less, 1e-12);
        EXPECT_NEAR(1, less + greater, 1e-12);
    }
}

TEST(DifferenceAnalysis, RefusesWhatTheTestsCannotReach) {
    TDifferenceInputs inputs = Difference(0, 1, 0, 1, 0.5, 3, -2, 0, TDifferenceTest::Bsdt);
    inputs.Prior = TDifferencePrior::Calibrated;
    EXPECT_THROW(RunDifferenceAnalysis(inputs, TRunContext{}), EArgumentError);
    inputs.Prior = TDifferencePrior::Standard;
    EXPECT_NO_THROW(RunDifferenceAnalysis(inputs, TRunContext{}));
}

// Extreme inputs end in finite numbers or a clear error, never a hang.
TEST(DifferenceAnalysis, ExtremeInputsGiveFiniteNumbersOrAClearError) {
    const TDifferenceInputs cases[] = {
        Difference(0, 1, 0, 1, 0.9999, 20, -2, 1, TDifferenceTest::Bsdt),
        Difference(0, 1, 0, 1, -0.9999, 20, -2, 1, TDifferenceTest::Bsdt),
        Difference(0, 1, 0, 1, 0.5, 1000000, -2, 1, TDifferenceTest::Bsdt),
        Difference(0, 1, 0, 1, 0.5, 4, -1000, 1, TDifferenceTest::Bsdt),
        Difference(0, 1, 0, 1, 0.9999, 20, -2, 1, TDifferenceTest::Udt),
        Difference(0, 1, 0, 1, -0.9999, 1000000, -2, 1, TDifferenceTest::Rsdt),
    };
    for (TDifferenceInputs inputs : cases) {
        for (TDifferencePrior prior : {TDifferencePrior::Standard, TDifferencePrior::Calibrated}) {
            inputs.Prior = prior;
            inputs.Iterations = 5000;
            inputs.Level = 0.9999;
            try {
                const TDifferenceAnalysisResult r = RunDifferenceAnalysis(inputs, TRunContext{});
                for (long double v : {r.T, r.PValue, r.ZX, r.ZY, r.ZDcc, r.ZD, r.ZLower, r.ZUpper,
                                      r.Percent, r.PercentLower, r.PercentUpper}) {
                    EXPECT_TRUE(std::isfinite(v));
                }
                EXPECT_LE(r.PValue, 1);
            } catch (const EArgumentError& e) {
                EXPECT_GT(std::string(e.what()).size(), 20u);
            }
        }
    }
}

// A correlation a hair below 1 puts the Bayesian test's draws of z tens of
// thousands of SDs out; it used to end in the library's "An argument of the
// incomplete gamma function is greater than 2147483647".
TEST(DifferenceAnalysis, ACorrelationNearOneGivesAResultOrAMessageInTheUsersTerms) {
    for (TDifferencePrior prior : {TDifferencePrior::Standard, TDifferencePrior::Calibrated}) {
        TDifferenceInputs inputs =
            Difference(100, 15, 50, 10, 0.9999999999, 20, 70, 50, TDifferenceTest::Bsdt);
        inputs.Prior = prior;
        inputs.Iterations = 2000;
        try {
            const TDifferenceAnalysisResult r = RunDifferenceAnalysis(inputs, TRunContext{});
            EXPECT_TRUE(std::isfinite(r.PValue));
            EXPECT_LE(r.PValue, 1);
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).find("incomplete gamma"), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
