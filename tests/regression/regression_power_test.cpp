// The power against a regression prediction: the closed form against a
// direct numerical integration of its defining expectation over the
// chi-square, and the sample-size search.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/regression/regression_power.h"
#include "distrib/argument_checks.h"
#include "distrib/t_distribution.h"

namespace {

// E_u[Phi((t_crit sqrt(u/df) sqrt(1 + h) - theta) / sqrt(h))], u ~ chi^2(df),
// by Simpson's rule on [0, df + 60 sqrt(2 df) + 60] with 20000 panels
// (lower-tailed test).
double IntegratedLowerPower(double theta, double q, int k, int n, double alpha) {
    const double df = n - k - 1;
    const double h = 1.0 / n + q / (n - 1);
    const tT_distribution t(df);
    const double t_crit = static_cast<double>(t.Quantile(alpha));
    const double top = df + 60 * std::sqrt(2 * df) + 60;
    const int panels = 20000;
    const double step = top / panels;
    auto integrand = [&](double u) {
        if (u <= 0) {
            return 0.0;
        }
        const double log_density = (df / 2 - 1) * std::log(u) - u / 2 - df / 2 * std::log(2.0) -
                                   std::lgamma(df / 2);
        const double phi = 0.5 * std::erfc(-((t_crit * std::sqrt(u / df) * std::sqrt(1 + h) -
                                              theta) / std::sqrt(h)) / std::sqrt(2.0));
        return std::exp(log_density) * phi;
    };
    double sum = integrand(0) + integrand(top);
    for (int i = 1; i < panels; ++i) {
        sum += (i % 2 == 1 ? 4 : 2) * integrand(i * step);
    }
    return sum * step / 3;
}

TEST(RegressionPower, ClosedFormMatchesTheIntegral) {
    struct TCase {
        double Theta, Q;
        int K, N;
    };
    for (const TCase& c : {TCase{-2.0, 0.25, 1, 30}, TCase{-3.0, 0.0, 0, 10},
                           TCase{-1.2, 1.5, 3, 25}, TCase{0.5, 0.1, 2, 12}}) {
        TRegressionPowerProblem p;
        p.Theta = c.Theta;
        p.PredictorDistance = c.Q;
        p.Predictors = c.K;
        p.Alpha = 0.05;
        p.Alternative = TAlternative::Less;
        EXPECT_NEAR(static_cast<double>(RegressionPower(p, c.N)),
                    IntegratedLowerPower(c.Theta, c.Q, c.K, c.N, 0.05), 1e-7)
            << c.Theta << " " << c.N;
        // The upper-tailed test of the mirrored patient has the same power.
        TRegressionPowerProblem mirrored = p;
        mirrored.Theta = -c.Theta;
        mirrored.Alternative = TAlternative::Greater;
        EXPECT_NEAR(static_cast<double>(RegressionPower(mirrored, c.N)),
                    static_cast<double>(RegressionPower(p, c.N)), 1e-9);
    }
}

TEST(RegressionPower, NoDiscrepancyGivesAlphaInTheLimitOfAnAveragePatient) {
    // A patient at the controls' predictor means with theta = 0: the test's
    // t is (Z sqrt(h)) / (s sqrt(1 + h)) with the true error left out, so
    // its rejection rate is below alpha; it is alpha only for a random patient.
    TRegressionPowerProblem p;
    p.Predictors = 1;
    const long double power = RegressionPower(p, 30);
    EXPECT_GT(power, 0);
    EXPECT_LT(power, 0.05L);
}

TEST(RegressionPower, SampleSizeSearchFindsTheSmallestN) {
    TRegressionPowerProblem p;
    p.Theta = -2.2;
    p.PredictorDistance = 0.5;
    p.Predictors = 2;
    const TSampleSizeResult s = RegressionSampleSize(p, 0.8);
    ASSERT_TRUE(s.Reached);
    EXPECT_GE(RegressionPower(p, s.N), 0.8L);
    EXPECT_LT(RegressionPower(p, s.N - 1), 0.8L);
    p.Theta = -1;
    const TSampleSizeResult out = RegressionSampleSize(p, 0.8);
    EXPECT_TRUE(out.BeyondLimit);
    EXPECT_EQ(out.LimitingPower, 0);
}

TEST(RegressionPower, RefusesBadInputs) {
    TRegressionPowerProblem p;
    p.Predictors = 2;
    EXPECT_THROW(RegressionPower(p, 4), EArgumentError);
    p.PredictorDistance = -1;
    EXPECT_THROW(RegressionPower(p, 30), EArgumentError);
    p.PredictorDistance = 0;
    p.Alpha = 0;
    EXPECT_THROW(RegressionPower(p, 30), EArgumentError);
    p.Alpha = 0.05;
    p.Theta = std::nan("");
    EXPECT_THROW(RegressionPower(p, 30), EArgumentError);
}

} // namespace
