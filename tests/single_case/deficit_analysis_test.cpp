// The tests for a deficit on one task: the published worked numbers, the
// dissociation report's deficit block at the same level, the alternatives'
// relations, the Bayesian test's limit (its p tends to the frequentist p) and
// its documented draw order, and extreme inputs.
#include "analysis/deficit/deficit_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "analysis/case_too_extreme.h"
#include "analysis/deficit/bayesian_deficit.h"
#include "analysis/run_case_analysis.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "distrib/argument_checks.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/random_stream.h"
#include "distrib/uniform_random.h"

namespace {

TDeficitInputs Deficit(double mean, double sd, int n, double score, bool bayesian = false,
                       TAlternative alternative = TAlternative::Less, double level = 0.95) {
    TDeficitInputs inputs;
    inputs.ControlMean = mean;
    inputs.ControlSd = sd;
    inputs.ControlN = n;
    inputs.PatientScore = score;
    inputs.Bayesian = bayesian;
    inputs.Alternative = alternative;
    inputs.Level = level;
    return inputs;
}

bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// Published for Z = -1.754857 and n = 28 (rounded as printed).
TEST(DeficitAnalysis, PublishedWorkedNumbers) {
    const TDeficitAnalysisResult r =
        RunDeficitAnalysis(Deficit(0, 1, 28, -1.754857), TRunContext{});
    EXPECT_TRUE(r.HasT);
    EXPECT_NEAR(static_cast<double>(r.T), -1.7243, 0.00005);
    EXPECT_EQ(27, r.Df);
    EXPECT_NEAR(static_cast<double>(r.PValue), 0.04804, 0.000005);
    EXPECT_NEAR(static_cast<double>(r.Percent), 4.8040, 0.00005);
    EXPECT_NEAR(static_cast<double>(r.PercentLower), 0.9558, 0.00005);
    EXPECT_NEAR(static_cast<double>(r.PercentUpper), 12.4380, 0.00005);
    EXPECT_NEAR(static_cast<double>(r.ZLower), -2.3433, 0.00005);
    EXPECT_NEAR(static_cast<double>(r.ZUpper), -1.1534, 0.00005);
    EXPECT_EQ(TBeyondSide::Below, r.Side);
}

// At 95% and `less`, the deficit block of the dissociation report: t bit for
// bit and the limits to the report's accuracy, for patients below and above the mean and several
// sample sizes. The p and the percentage come from the upper tail function,
// which keeps relative digits in the tail; they agree with the report's
// 1 - F(|t|) to its absolute accuracy (a few 1e-10).
TEST(DeficitAnalysis, EqualsTheDissociationReportsDeficitTestAtNinetyFivePercent) {
    struct Case {
        double mean, sd;
        int n;
        double score;
    };
    const Case cases[] = {{100, 15, 20, 70},  {50, 10, 5, 49},     {0, 1, 28, -1.754857},
                          {100, 15, 20, 130}, {3.5, 0.25, 3, 2.1}, {10, 2, 150, 4.4}};
    for (const Case& c : cases) {
        TCaseInputs dissociation;
        dissociation.ControlMeanX = c.mean;
        dissociation.ControlSdX = c.sd;
        dissociation.ControlN = c.n;
        dissociation.PatientX = c.score;
        const TDeficitResult expected = RunCaseAnalysis(dissociation, TRunContext{}).DeficitX;
        const TDeficitAnalysisResult r =
            RunDeficitAnalysis(Deficit(c.mean, c.sd, c.n, c.score), TRunContext{});
        SCOPED_TRACE(c.score);
        EXPECT_TRUE(SameBits(expected.T, r.T));
        EXPECT_NEAR(static_cast<double>(expected.PercentBelow), static_cast<double>(r.Percent),
                    1e-7);
        // The report's limits come from its bisection, which leaves the
        // non-centrality within 1e-6 (Z within 1e-6 / sqrt(n), the percentage
        // within 100 phi(Z) times that), and its Simpson's-rule normal
        // distribution function (about 3e-8 absolute, 3e-6 in percent); these
        // are the accurate limits, so the two agree within those widths.
        const auto width = [&](long double z) {
            return static_cast<double>(100 * std::exp(-z * z / 2) / std::sqrt(2 * M_PIl) * 1e-6L /
                                       std::sqrt(static_cast<long double>(c.n))) +
                   5e-6;
        };
        EXPECT_NEAR(static_cast<double>(expected.PercentLower), static_cast<double>(r.PercentLower),
                    width(r.ZLower));
        EXPECT_NEAR(static_cast<double>(expected.PercentUpper), static_cast<double>(r.PercentUpper),
                    width(r.ZUpper));
        if (expected.T < 0) {
            EXPECT_NEAR(static_cast<double>(expected.POneTailed), static_cast<double>(r.PValue),
                        1e-9);
        } else {
            EXPECT_NEAR(static_cast<double>(1 - expected.POneTailed), static_cast<double>(r.PValue),
                        1e-9);
        }
    }
}

TEST(DeficitAnalysis, AlternativesAreTheTailsOfOneDistribution) {
    for (bool bayesian : {false, true}) {
        for (double score : {70.0, 118.0}) {
            SCOPED_TRACE(score);
            const auto run = [&](TAlternative a) {
                return RunDeficitAnalysis(Deficit(100, 15, 20, score, bayesian, a), TRunContext{});
            };
            const TDeficitAnalysisResult less = run(TAlternative::Less);
            const TDeficitAnalysisResult greater = run(TAlternative::Greater);
            const TDeficitAnalysisResult two = run(TAlternative::TwoSided);
            EXPECT_NEAR(1.0, static_cast<double>(less.PValue + greater.PValue), 1e-12);
            EXPECT_NEAR(static_cast<double>(2 * std::fmin(less.PValue, greater.PValue)),
                        static_cast<double>(two.PValue), 1e-12);
            EXPECT_EQ(TBeyondSide::Above, greater.Side);
            EXPECT_NEAR(100.0, static_cast<double>(less.Percent + greater.Percent), 1e-9);
            // The percentage above is the mirror of the one below, limits swapped
            // (the Monte Carlo limits within one rank of the sample: the
            // quantile positions are those of the dissociation report, 2500
            // and 97500 of 100000, not mirror images).
            EXPECT_NEAR(100.0, static_cast<double>(less.PercentLower + greater.PercentUpper),
                        bayesian ? 0.01 : 1e-9);
            const TDeficitAnalysisResult& same_side = score < 100 ? less : greater;
            EXPECT_NEAR(static_cast<double>(same_side.Percent), static_cast<double>(two.Percent),
                        1e-9);
        }
    }
}

TEST(DeficitAnalysis, IntervalWidensWithTheLevel) {
    double previous_width = 0;
    for (double level : {0.5001, 0.8, 0.95, 0.99, 0.9999}) {
        const TDeficitAnalysisResult r = RunDeficitAnalysis(
            Deficit(100, 15, 20, 70, false, TAlternative::Less, level), TRunContext{});
        const double width = static_cast<double>(r.PercentUpper - r.PercentLower);
        EXPECT_GT(width, previous_width) << level;
        EXPECT_LT(r.PercentLower, r.Percent);
        EXPECT_GT(r.PercentUpper, r.Percent);
        previous_width = width;
    }
}

// As the iterations grow the Bayesian p tends to the frequentist p: with
// 10^6 iterations the Monte Carlo standard error of p is below
// sqrt(p(1 - p)/K), so 4 of them bound the difference.
TEST(BayesianDeficitTest, PValueTendsToTheFrequentistP) {
    for (int n : {5, 28}) {
        for (double score : {n == 5 ? -3.0 : -1.754857}) {
            TDeficitInputs inputs = Deficit(0, 1, n, score, true);
            inputs.Iterations = 1000000;
            const TDeficitAnalysisResult bayes = RunDeficitAnalysis(inputs, TRunContext{});
            inputs.Bayesian = false;
            const TDeficitAnalysisResult freq = RunDeficitAnalysis(inputs, TRunContext{});
            const double p = static_cast<double>(freq.PValue);
            SCOPED_TRACE(score);
            EXPECT_NEAR(p, static_cast<double>(bayes.PValue), 4 * std::sqrt(p * (1 - p) / 1e6));
            // The percentage's interval from the Monte Carlo quantiles is close
            // to the exact one for a whole posterior.
            EXPECT_NEAR(static_cast<double>(freq.PercentLower),
                        static_cast<double>(bayes.PercentLower), 0.02 + 0.02 * freq.PercentLower);
            EXPECT_NEAR(static_cast<double>(freq.ZLower), static_cast<double>(bayes.ZLower), 0.02);
            EXPECT_NEAR(static_cast<double>(freq.ZUpper), static_cast<double>(bayes.ZUpper), 0.02);
        }
    }
}

// The documented draw order: psi ~ chi-square(n - 1), then z ~ N(0, 1), from
// the fixed start; with one iteration the interval's limits are z_1.
TEST(BayesianDeficitTest, FirstIterationFollowsTheDocumentedDrawOrder) {
    TDeficitInputs inputs = Deficit(100, 15, 20, 70, true);
    inputs.Iterations = 1;
    const TDeficitAnalysisResult r = BayesianDeficitTest(inputs, TRunContext{});

    Reset_uniform_random();
    tChi_square_distribution chi(19);
    tNormal_distribution normal(0, 1);
    const long double psi = chi.Random_value();
    const long double z = normal.Random_value();
    const long double sigma = std::sqrt(19 * 15.0L * 15.0L / psi);
    const long double mu = 100 + z * sigma / std::sqrt(20.0L);
    const double z_1 = static_cast<double>((70 - mu) / sigma);
    EXPECT_EQ(z_1, static_cast<double>(r.ZLower));
    EXPECT_EQ(z_1, static_cast<double>(r.ZUpper));
    EXPECT_EQ(StandardNormalCdf(z_1), static_cast<double>(r.PValue));
}

TEST(BayesianDeficitTest, SeedChoosesAReproducibleStream) {
    TDeficitInputs inputs = Deficit(100, 15, 20, 70, true);
    inputs.Iterations = 20000;
    const TDeficitAnalysisResult fixed = BayesianDeficitTest(inputs, TRunContext{});
    Seed_1 = 1;
    Seed_2 = 1; // disturbed: the test restarts the generator
    EXPECT_TRUE(SameBits(fixed.PValue, BayesianDeficitTest(inputs, TRunContext{}).PValue));
    inputs.Seed = 7;
    const TDeficitAnalysisResult seven = BayesianDeficitTest(inputs, TRunContext{});
    EXPECT_TRUE(SameBits(seven.PValue, BayesianDeficitTest(inputs, TRunContext{}).PValue));
    EXPECT_FALSE(SameBits(fixed.PValue, seven.PValue));
    // Different streams agree within the Monte Carlo error.
    EXPECT_NEAR(static_cast<double>(fixed.PValue), static_cast<double>(seven.PValue), 0.003);
}

// Extreme inputs end in finite numbers or a clear error, never a hang.
TEST(DeficitAnalysis, ExtremeInputsGiveFiniteNumbersOrAClearError) {
    struct Case {
        double mean, sd;
        int n;
        double score, level;
    };
    const Case finite[] = {{0, 1, 3, -2, 0.95},
                           {0, 1, 1000000, -1.75, 0.95},
                           {0, 1, 20, -2, 0.9999},
                           {1e300, 1e-300, 20, 1e300, 0.95},
                           {0, 1e300, 20, -1e300, 0.95}};
    for (const Case& c : finite) {
        for (bool bayesian : {false, true}) {
            SCOPED_TRACE(c.n);
            TDeficitInputs inputs =
                Deficit(c.mean, c.sd, c.n, c.score, bayesian, TAlternative::TwoSided, c.level);
            inputs.Iterations = 10000;
            const TDeficitAnalysisResult r = RunDeficitAnalysis(inputs, TRunContext{});
            for (long double v : {r.T, r.PValue, r.Z, r.ZLower, r.ZUpper, r.Percent, r.PercentLower,
                                  r.PercentUpper}) {
                EXPECT_TRUE(std::isfinite(v));
            }
            EXPECT_LE(r.PValue, 1);
            EXPECT_GE(r.PValue, 0);
        }
    }
    // 3000 SDs out: the Bayesian test gives p = 0; the interval search stops
    // with a message.
    TDeficitInputs far = Deficit(0, 1, 20, -3000, true);
    far.Iterations = 10000;
    const TDeficitAnalysisResult bayes = RunDeficitAnalysis(far, TRunContext{});
    EXPECT_EQ(0, bayes.PValue);
    EXPECT_TRUE(std::isfinite(bayes.ZLower));
    far.Bayesian = false;
    try {
        RunDeficitAnalysis(far, TRunContext{});
        FAIL() << "no error";
    } catch (const EArgumentError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("too far from the control mean"));
    }
    // A billion controls reach z scores within 8192 / sqrt(1e9) = 0.259: a
    // score 2 SDs out is refused, by name, before the deficit test's series
    // (which grows with n) is summed.
    try {
        RunDeficitAnalysis(Deficit(100, 15, 1000000000, 70, false), TRunContext{});
        FAIL() << "no error";
    } catch (const ECaseTooExtreme& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find("With 1000000000 controls it is found for z scores "
                                             "from -0.259 to 0.259; the patient's z score is -2."))
            << e.what();
    }
}

} // namespace
