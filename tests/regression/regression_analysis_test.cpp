// The score against a regression prediction: the published two-visit
// example, the identity with the deficit test when there are no predictors,
// raw controls against an independent least-squares fit, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/deficit/deficit_analysis.h"
#include "analysis/regression/regression_analysis.h"
#include "analysis/regression/regression_report.h"
#include "distrib/argument_checks.h"

namespace {

// 30 controls seen twice: visit 1 mean 50, SD 10; visit 2 mean 53, SD 10.5;
// r = .80. The patient scores 55 and then 40.
TRegressionInputs TwoVisits() {
    // The default source is the summaries, from which the equation is derived; tests that want a
    // given equation switch Source on a copy.
    TRegressionInputs in;
    in.ControlN = 30;
    in.PredictorMeans = {50};
    in.PredictorSds = {10};
    in.PredictorCorrelations = {1};
    in.CriterionCorrelations = {.8};
    in.CriterionMean = 53;
    in.CriterionSd = 10.5;
    in.PatientPredictors = {55};
    in.PatientScore = 40;
    in.Alternative = TAlternative::Less;
    return in;
}

TEST(RegressionAnalysis, TwoVisitExampleMatchesPublishedFigures) {
    const TRegressionAnalysisResult r = RunRegressionAnalysis(TwoVisits());
    // The slope is r * SDy / SDx = .8 * 10.5 / 10 = .84, and the intercept is 53 - .84 * 50 = 11.
    // The patient's first score of 55 then predicts 11 + .84 * 55 = 57.2.
    EXPECT_NEAR(static_cast<double>(r.Intercept), 11, 1e-12);
    ASSERT_EQ(r.Slopes.size(), 1u);
    EXPECT_NEAR(static_cast<double>(r.Slopes[0]), 0.84, 1e-14);
    // The residual SD is corrected for the degrees of freedom: 10.5 * sqrt((1 - .64) * 29 / 28) =
    // 6.41151.
    EXPECT_NEAR(static_cast<double>(r.Syx), 6.41151, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.Predicted), 57.2, 1e-12);
    // h = 1/30 + (55 - 50)^2 / (29 * 10^2) = .033333 + .008621. It grows as the patient's
    // predictor moves away from the controls' mean, and widens the error to Syx * sqrt(1 + h) =
    // 6.54463.
    EXPECT_NEAR(static_cast<double>(r.H), 0.041954, 5e-7);
    EXPECT_NEAR(static_cast<double>(r.SNew), 6.54463, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.T), -2.62811, 5e-6);
    EXPECT_EQ(r.Df, 28);
    EXPECT_NEAR(static_cast<double>(r.PValue), 0.00688936, 5e-9);
    EXPECT_NEAR(static_cast<double>(r.Percent), 0.688936, 5e-7);
    // The effect size divides the same difference of -17.2 by Syx, not by SNew, so it is slightly
    // larger in size than t.
    EXPECT_NEAR(static_cast<double>(r.ZOP), -2.68267, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.ZLower), -3.48223, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.ZUpper), -1.87029, 5e-6);
    // The percentage limits are the normal areas below the two z limits: -3.48223 gives 0.0249%
    // and -1.87029 gives 3.0722%. The order is kept because the alternative is Less.
    EXPECT_NEAR(static_cast<double>(r.PercentLower), 0.0249, 5e-5);
    EXPECT_NEAR(static_cast<double>(r.PercentUpper), 3.0722, 5e-5);

    // The same equation given as published, with the predictor's summaries.
    TRegressionInputs eq = TwoVisits();
    eq.Source = TRegressionSource::Equation;
    eq.Intercept = 11;
    eq.Slopes = {0.84};
    // An equation carries no residual scatter of its own, so Syx has to be supplied. The
    // predictor's mean and SD are still needed, because h depends on them.
    eq.StandardErrorOfEstimate = static_cast<double>(r.Syx);
    const TRegressionAnalysisResult re = RunRegressionAnalysis(eq);
    EXPECT_NEAR(static_cast<double>(re.SNew), static_cast<double>(r.SNew), 1e-12);
    EXPECT_NEAR(static_cast<double>(re.PValue), static_cast<double>(r.PValue), 1e-12);
    // The copied inputs still hold the criterion correlation, yet no R^2 may be reported for a
    // given equation.
    EXPECT_FALSE(re.HasRSquared);
}

// With no predictors the prediction is the control mean, h = 1/n, and the
// test, its percentage and both intervals are the deficit test's.
TEST(RegressionAnalysis, NoPredictorsIsTheDeficitTest) {
    // Scores well below, near and well above the mean of 50, so each alternative meets differences
    // of both signs.
    for (double score : {31.0, 47.5, 66.0}) {
        for (TAlternative alternative :
             {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided}) {
            TRegressionInputs in;
            in.ControlN = 16;
            in.CriterionMean = 50;
            in.CriterionSd = 8;
            in.PatientScore = score;
            in.Alternative = alternative;
            // For the score 31, Syx stays 8, SNew = 8 * sqrt(1 + 1/16) = 8.2462 and t = -19 /
            // 8.2462 = -2.304 on 15 degrees of freedom.
            const TRegressionAnalysisResult r = RunRegressionAnalysis(in);
            TDeficitInputs d;
            d.ControlMean = 50;
            d.ControlSd = 8;
            d.ControlN = 16;
            d.PatientScore = score;
            d.Alternative = alternative;
            const TDeficitAnalysisResult t = FrequentistDeficitTest(d, TRunContext{});
            // The trace adds the score and alternative to each failure message below, which the
            // nested loops would otherwise leave unclear.
            SCOPED_TRACE(testing::Message() << score << " " << AlternativeName(alternative));
            EXPECT_NEAR(static_cast<double>(r.T), static_cast<double>(t.T), 1e-12);
            EXPECT_EQ(r.Df, t.Df);
            // The deficit test's p is a double-precision series, good to 1e-7 relative.
            EXPECT_NEAR(static_cast<double>(r.PValue / t.PValue), 1.0, 1e-6);
            EXPECT_NEAR(static_cast<double>(r.ZOP), static_cast<double>(t.Z), 1e-14);
            EXPECT_NEAR(static_cast<double>(r.ZLower), static_cast<double>(t.ZLower), 1e-12);
            EXPECT_NEAR(static_cast<double>(r.ZUpper), static_cast<double>(t.ZUpper), 1e-12);
            EXPECT_EQ(r.Side, t.Side);
            EXPECT_NEAR(static_cast<double>(r.PercentLower), static_cast<double>(t.PercentLower),
                        1e-9);
            EXPECT_NEAR(static_cast<double>(r.PercentUpper), static_cast<double>(t.PercentUpper),
                        1e-9);
        }
    }
}

// Raw controls: the summaries read from the file give the s_N+1 of an
// ordinary least-squares fit computed here directly from the same scores.
TEST(RegressionAnalysis, RawControlsMatchAnOrdinaryLeastSquaresFit) {
    const double x[] = {41, 55, 48, 62, 50, 39, 58, 45, 53, 60, 47, 52};
    const double y[] = {44, 57, 50, 66, 49, 40, 63, 43, 58, 61, 50, 57};
    // The criterion comes first here, so the columns have to be found by name and not by position.
    std::string csv = "visit2,visit1\n";
    const int n = 12;
    long double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        // to_string writes six decimals, which is exact for these whole scores. Scores with more
        // decimals would reach the file rounded and no longer match the fit computed here.
        csv += std::to_string(y[i]) + "," + std::to_string(x[i]) + "\n";
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    long double sxx = 0, sxy = 0;
    // A second pass, because the deviations need the finished means.
    for (int i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    const long double b = sxy / sxx;
    const long double a = my - b * mx;
    long double ss = 0;
    for (int i = 0; i < n; ++i) {
        const long double e = y[i] - a - b * x[i];
        ss += e * e;
    }
    // Beyond the largest control score of 62, so the slope's uncertainty counts: (65 - 50.83)^2 /
    // 577.67 = .347, against 1/12 = .083 for the mean's.
    const double x0 = 65;
    // Two degrees of freedom go to the intercept and the slope.
    const long double syx = std::sqrt(ss / (n - 2));
    const long double s_new = syx * std::sqrt(1 + 1.0L / n + (x0 - mx) * (x0 - mx) / sxx);

    TRegressionInputs in;
    in.PatientPredictors = {x0};
    in.PatientScore = 51;
    FillRegressionControls(csv, "visit2", {"visit1"}, in);
    const TRegressionAnalysisResult r = RunRegressionAnalysis(in);
    EXPECT_NEAR(static_cast<double>(r.SNew / s_new), 1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.Slopes[0] / b), 1.0, 1e-12);
    // An absolute difference, because the intercept is itself a small remainder of larger numbers:
    // 53.17 - 1.119 * 50.83 is about -3.71.
    EXPECT_NEAR(static_cast<double>(r.Intercept - a), 0.0, 1e-10);
}

TEST(RegressionAnalysis, TwoPredictorsAgreeBetweenSummariesAndEquation) {
    TRegressionInputs in;
    in.ControlN = 40;
    in.PredictorMeans = {45, 12};
    in.PredictorSds = {15, 3};
    in.PredictorCorrelations = {1, -.3, -.3, 1};
    in.CriterionCorrelations = {-.5, .4};
    in.CriterionMean = 100;
    in.CriterionSd = 15;
    in.PatientPredictors = {70, 9};
    in.PatientScore = 70;
    const TRegressionAnalysisResult r = RunRegressionAnalysis(in);
    // beta = Rxx^-1 rxy solved by hand for the 2 x 2 case.
    const double det = 1 - .09;
    // The inverse of a 2 x 2 correlation matrix flips the sign of the off-diagonal -.3. This gives
    // beta1 = -.38 / .91 = -.4176 and beta2 = .25 / .91 = .2747, so R^2 = .2088 + .1099 = .3187.
    const double beta1 = (-.5 + .3 * .4) / det;
    const double beta2 = (.4 + .3 * -.5) / det;
    EXPECT_NEAR(static_cast<double>(r.RSquared), beta1 * -.5 + beta2 * .4, 1e-14);
    EXPECT_NEAR(static_cast<double>(r.Slopes[0]), beta1 * 15 / 15, 1e-14);
    // A standardised weight becomes a raw slope through SDy / SDx. The SDs of 15 and 3 make this
    // one 1.3736, so swapped predictor SDs would show.
    EXPECT_NEAR(static_cast<double>(r.Slopes[1]), beta2 * 15 / 3, 1e-14);
    TRegressionInputs eq = in;
    eq.Source = TRegressionSource::Equation;
    eq.Intercept = static_cast<double>(r.Intercept);
    eq.Slopes = {static_cast<double>(r.Slopes[0]), static_cast<double>(r.Slopes[1])};
    eq.StandardErrorOfEstimate = static_cast<double>(r.Syx);
    // Both routes must give the same t, which also needs h to take the correlation of -.3 between
    // the predictors into account.
    EXPECT_NEAR(static_cast<double>(RunRegressionAnalysis(eq).T), static_cast<double>(r.T), 1e-12);
}

TEST(RegressionAnalysis, ReportShowsTheEquationAndTheTest) {
    const TRegressionInputs in = TwoVisits();
    std::vector<std::string> lines;
    WriteRegressionReport(in, RunRegressionAnalysis(in), {}, lines);
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("predicted = 11.00000 + 0.84000 x1"), std::string::npos) << all;
    // These strings fix the printed precision as well as the values: t has five decimals and p
    // four significant digits, 0.00688936 becoming 0.006889.
    EXPECT_NE(all.find("t = -2.62811, df = 28, p (one-tailed, less) = 0.006889"),
              std::string::npos) << all;
    EXPECT_NE(all.find("CI = 0.0249% to 3.0722%"), std::string::npos) << all;
}

TEST(RegressionAnalysis, RefusesInputsItCannotUse) {
    struct TCase {
        const char* What;
        void (*Edit)(TRegressionInputs&);
        // A piece of the expected message, which shows that the intended check refused the input
        // and not some other one.
        const char* Says;
    };
    const TCase cases[] = {
        {"published equation without predictor summaries",
         [](TRegressionInputs& in) {
             in.Source = TRegressionSource::Equation;
             in.Slopes = {.84};
             // The summaries themselves stay filled in, so the flag alone must bring the refusal;
             // without them h cannot be computed.
             in.HasPredictorSummaries = false;
         },
         "means, SDs and correlations"},
        {"slopes missing", [](TRegressionInputs& in) { in.Source = TRegressionSource::Equation; },
         "one slope per predictor"},
        {"too few controls", [](TRegressionInputs& in) { in.ControlN = 2; }, "at least 3"},
        {"zero SD", [](TRegressionInputs& in) { in.PredictorSds = {0}; }, "above 0"},
        {"criterion correlation 1", [](TRegressionInputs& in) { in.CriterionCorrelations = {1}; },
         "between -1 and 1"},
        {"no criterion correlation", [](TRegressionInputs& in) { in.CriterionCorrelations = {}; },
         "correlation with the criterion"},
        {"nan score", [](TRegressionInputs& in) { in.PatientScore = std::nan(""); }, "number"},
        {"level", [](TRegressionInputs& in) { in.Level = 0.3; }, "level"},
        {"far out", [](TRegressionInputs& in) { in.PatientScore = 1e12; }, "too far"},
        {"collinear predictors",
         [](TRegressionInputs& in) {
             // Every vector grows to three predictors together, so the sizes agree and the matrix
             // itself is what gets refused. Its determinant is -2.888, although each pair alone is
             // possible.
             in.PatientPredictors = {55, 1, 2};
             in.PredictorMeans = {50, 0, 0};
             in.PredictorSds = {10, 1, 1};
             in.PredictorCorrelations = {1, .9, -.9, .9, 1, .9, -.9, .9, 1};
             in.CriterionCorrelations = {.8, .1, .1};
         },
         "not positive definite"},
        {"R squared 1",
         [](TRegressionInputs& in) {
             // With uncorrelated predictors R^2 is the sum of squares, .64 + .36 = 1. That leaves
             // a residual SD of 0, and t would divide by it.
             in.PatientPredictors = {55, 1};
             in.PredictorMeans = {50, 0};
             in.PredictorSds = {10, 1};
             in.PredictorCorrelations = {1, 0, 0, 1};
             in.CriterionCorrelations = {.8, .6};
         },
         "R^2 = 1"},
    };
    for (const TCase& c : cases) {
        TRegressionInputs in = TwoVisits();
        c.Edit(in);
        try {
            RunRegressionAnalysis(in);
            // A recorded failure does not throw, so the loop goes on and the remaining cases still
            // run.
            ADD_FAILURE() << c.What << ": not refused";
        } catch (const EArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos)
                << c.What << ": " << e.what();
        }
    }
}

} // namespace
