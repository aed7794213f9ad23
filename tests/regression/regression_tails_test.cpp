// The regression's tails far from the prediction and past 1000 df, and its
// refusal of a patient beyond the interval's reach. The references are
// mpmath's incomplete beta function at 40 digits (I_x(df/2, 1/2) / 2 with
// x = df / (df + t^2)); the whole grid is in regression_reference_check.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/case_too_extreme.h"
#include "analysis/regression/regression_analysis.h"

namespace {

// 30 (or n) controls seen twice: visit 1 mean 50, SD 10; visit 2 mean 53,
// SD 10.5; r = .80; the patient's first visit 55.
TRegressionInputs TwoVisits(std::int32_t n, double score, TAlternative alternative) {
    TRegressionInputs in;
    in.ControlN = n;
    in.PredictorMeans = {50};
    in.PredictorSds = {10};
    in.PredictorCorrelations = {1};
    in.CriterionCorrelations = {.8};
    in.CriterionMean = 53;
    in.CriterionSd = 10.5;
    in.PatientPredictors = {55};
    in.PatientScore = score;
    in.Alternative = alternative;
    return in;
}

TEST(RegressionTails, KeepTheirRelativeDigits) {
    struct TCase {
        const char* What;
        std::int32_t N;
        double Score;
        TAlternative Alternative;
        long double P; // mpmath
    };
    const TCase cases[] = {
        // The upper tail, once 1 - F: 0 there.
        {"upper tail 27 errors out", 30, 230, TAlternative::Greater,
         1.246696767633216e-21L},
        {"two-sided far above", 30, 230, TAlternative::TwoSided, 2.493393535266432e-21L},
        // Past 1000 df the t distribution, not the normal (0.0031800).
        {"2000 controls", 2000, 40, TAlternative::Less, 0.0032078245831383212L},
        // The published example, once 2e-12 relative off.
        {"the example", 30, 40, TAlternative::Less, 0.0068893599064065285L},
    };
    for (const TCase& c : cases) {
        const TRegressionAnalysisResult r =
            RunRegressionAnalysis(TwoVisits(c.N, c.Score, c.Alternative));
        EXPECT_NEAR(static_cast<double>(r.PValue / c.P), 1, 1e-13) << c.What;
    }
}

TEST(RegressionTails, BeyondTheReachIsRefusedAsFarFromThePrediction) {
    // z_OP about 3100 with 30 controls: c = z_OP / sqrt(h) within the old
    // bound of 1e6 but beyond the search's reach, once refused as far "from
    // the control mean" without the reach.
    try {
        RunRegressionAnalysis(TwoVisits(30, 20000, TAlternative::Less));
        ADD_FAILURE() << "not refused";
    } catch (const ECaseTooExtreme& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("from the score predicted"), std::string::npos) << text;
        EXPECT_NE(text.find("it is found for scores from -"), std::string::npos) << text;
        EXPECT_EQ(text.find("control mean"), std::string::npos) << text;
    }
}

} // namespace
