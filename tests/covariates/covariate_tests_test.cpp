/*
 * Checks the Monte Carlo tests of a deficit and of a difference that allow for covariates. One
 * group compares them with values known by other means: the exact t probability, and the effect of
 * a covariate unrelated to the tasks. The other runs them without covariates and demands the same
 * doubles as the existing Bayesian tests. Such equality rests on the random stream: both sides
 * must begin from the same state and use the same number of iterations, so settings.Start is
 * matched to the seed or set again with SetUniformState before a second computation.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "analysis/deficit/bayesian_deficit.h"
#include "analysis/bayesian_standardized_difference.h"
#include "analysis/difference/bayesian_difference_with_prior.h"
#include "analysis/covariates/covariate_deficit.h"
#include "analysis/covariates/covariate_difference.h"
#include "analysis/run_case_analysis.h"
#include "distrib/random_stream.h"
#include "distrib/t_distribution.h"

namespace {

// Task 100/15, covariate 12/3, r 0.5, n 20; patient 75 with covariate 10.
TCovariateSample DeficitExample() {
    // The slope is 0.5 * 15 / 3 = 2.5, so the score expected at covariate 10 is 100 + 2.5 * (10 -
    // 12) = 95, and the patient's 75 lies 20 below it.
    TCovariateSample s;
    s.Tasks = 1;
    s.Means = {100, 12};
    s.Sds = {15, 3};
    s.Correlations = {1, 0.5, 0.5, 1};
    s.N = 20;
    s.PatientScores = {75};
    s.PatientCovariates = {10};
    return s;
}

// Two tasks without covariates, from the dissociation analysis's inputs.
TCovariateSample DifferenceWithoutCovariates(const TCaseInputs& c) {
    // PatientCovariates stays empty. With two tasks and two variables the sample has no covariate,
    // and the 2 x 2 matrix holds only the tasks' correlation.
    TCovariateSample s;
    s.Tasks = 2;
    s.Means = {c.ControlMeanX, c.ControlMeanY};
    s.Sds = {c.ControlSdX, c.ControlSdY};
    s.Correlations = {1, c.ControlCorrelation, c.ControlCorrelation, 1};
    s.N = c.ControlN;
    s.PatientScores = {c.PatientX, c.PatientY};
    return s;
}

// Stricter than ==: 0 and -0 count as different, and a NaN equals a NaN with the same bits.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CovariateDeficitTest, TendsToTheExactTProbability) {
    // The published check: Z_CCC -1.49854, t -1.44640 with 18 df, p 0.0826272.
    TMonteCarloSettings settings;
    settings.Iterations = 400000;
    const TCovariateDeficitResult r =
        CovariateDeficitTest(DeficitExample(), settings, TRunContext{});
    // One degree of freedom goes to the mean and one to the covariate: 20 - 1 - 1 = 18.
    EXPECT_EQ(r.Df, 18);
    // The residual SD is 15 * sqrt(0.75 * 19 / 18) = 13.346, and -20 / 13.346 = -1.4985. For t
    // this is divided by sqrt(1 + 1 / 20 + (2 / 3)^2 / 19) = 1.0360, which gives -1.4464.
    EXPECT_NEAR(static_cast<double>(r.ZCcc), -1.49854, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.TExact), -1.44640, 5e-6);
    const tT_distribution t(18);
    const double exact = static_cast<double>(t.Distribution_function(r.TExact));
    EXPECT_NEAR(exact, 0.0826272, 5e-8);
    // The Monte Carlo error of the mean of 400000 p_i is about 1e-4.
    EXPECT_NEAR(static_cast<double>(r.Test.PValue), exact, 4e-4);
    // Percent is the p value times 100, so its tolerance is 100 times the one above.
    EXPECT_NEAR(static_cast<double>(r.Test.Percent), 100 * exact, 4e-2);
    EXPECT_LT(r.Test.PercentLower, r.Test.Percent);
    EXPECT_GT(r.Test.PercentUpper, r.Test.Percent);
    EXPECT_LT(r.Test.ZLower, r.ZCcc);
    EXPECT_GT(r.Test.ZUpper, r.ZCcc);

    // The other alternatives from the same draws.
    settings.Alternative = TAlternative::Greater;
    const TCovariateDeficitResult g =
        CovariateDeficitTest(DeficitExample(), settings, TRunContext{});
    EXPECT_NEAR(static_cast<double>(g.Test.PValue), 1 - static_cast<double>(r.Test.PValue), 1e-12);
    // Neighbouring order statistics of the same draws.
    EXPECT_NEAR(static_cast<double>(g.Test.PercentLower),
                100 - static_cast<double>(r.Test.PercentUpper), 1e-3);
    settings.Alternative = TAlternative::TwoSided;
    const TCovariateDeficitResult two =
        CovariateDeficitTest(DeficitExample(), settings, TRunContext{});
    // Two-sided doubles the smaller tail. Here that is the lower one: about 0.083 becomes about
    // 0.165.
    EXPECT_NEAR(static_cast<double>(two.Test.PValue), 2 * static_cast<double>(r.Test.PValue),
                1e-12);
}

TEST(CovariateDeficitTest, ThePValueAloneHasTheTestsDigits) {
    TMonteCarloSettings settings;
    settings.Iterations = 20000;
    // A start other than the default, so the two computations agree only if both really begin from
    // this state.
    settings.Start = TUniformState{42, 4242};
    for (TAlternative a : {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided}) {
        settings.Alternative = a;
        const TCovariateDeficitResult r =
            CovariateDeficitTest(DeficitExample(), settings, TRunContext{});
        // CovariateDeficitPValue is given no start among its arguments, so the stream must be put
        // back to where the full test began. Without this it would continue from a later state and
        // return another p value.
        SetUniformState(settings.Start);
        // 15 and 75 repeat the task's SD and the patient's score in DeficitExample and must change
        // with it. The regression itself is taken over from the full test's result.
        EXPECT_EQ(CovariateDeficitPValue(r.Fit, 15, 75, settings.Iterations, a, TRunContext{}),
                  r.Test.PValue);
    }
}

TEST(CovariateDifferenceTest, StandardPriorWithoutCovariatesIsTheDissociationTest) {
    // The cases go beyond the ordinary example: scales from 1e-4 to 1e6 with a negative
    // correlation and only 5 controls, and a correlation of 0.95 with 200.
    const TCaseInputs cases[] = {
        {100, 15, 50, 10, 0.5, 20, 70, 50, coBayesian},
        {50, 10, 100, 15, 0.5, 20, 50, 70, coBayesian}, // turned to the upper tail
        {0.001, 0.0003, 2e6, 7e5, -0.3, 5, 0.0002, 2.1e6, coBayesian},
        {100, 15, 100, 15, 0.95, 200, 60, 95, coBayesian},
    };
    TMonteCarloSettings settings;
    // BayesianDifferenceTest receives only the case, so the iterations and the start here must be
    // the ones it uses. Any other count would give different draws and fail the comparison of
    // bits.
    settings.Iterations = BsdtIterations;
    settings.Alternative = TAlternative::TwoSided;
    for (const TCaseInputs& c : cases) {
        const TBsdtResult expected = BayesianDifferenceTest(c);
        const TCovariateDifferenceResult r = CovariateDifferenceTest(
            DifferenceWithoutCovariates(c), TDifferencePrior::Standard, settings, TRunContext{});
        EXPECT_EQ(r.Test.Percent, expected.PercentEstimate) << c.ControlMeanX;
        EXPECT_TRUE(SameBits(static_cast<double>(r.Test.PValue), expected.PValue));
        EXPECT_TRUE(SameBits(static_cast<double>(r.Test.PercentLower), expected.PercentLower));
        EXPECT_TRUE(SameBits(static_cast<double>(r.Test.PercentUpper), expected.PercentUpper));
    }
}

TEST(CovariateDifferenceTest, ACovariateUnrelatedToTheTasksChangesLittle) {
    // A covariate uncorrelated with both tasks, the patient at its mean: the
    // adjusted effect size is the unadjusted one, and the test differs from
    // the test without it only by one degree of freedom.
    TCovariateSample with = DifferenceWithoutCovariates({100, 15, 50, 10, 0.5, 20, 70, 50});
    // The copy is taken before the covariate is added, so the two samples differ in nothing else.
    TCovariateSample without = with;
    with.Means.push_back(40);
    with.Sds.push_back(12);
    // The zeros in the third row and column make the covariate unrelated to both tasks. With the
    // patient's 40 equal to its mean, it shifts neither expected score.
    with.Correlations = {1, 0.5, 0, 0.5, 1, 0, 0, 0, 1};
    with.PatientCovariates = {40};
    TMonteCarloSettings settings;
    settings.Iterations = 50000;
    settings.Alternative = TAlternative::Less;
    for (TDifferencePrior prior : {TDifferencePrior::Standard, TDifferencePrior::Calibrated}) {
        const auto a = CovariateDifferenceTest(with, prior, settings, TRunContext{});
        const auto b = CovariateDifferenceTest(without, prior, settings, TRunContext{});
        EXPECT_EQ(a.Df + 1, b.Df);
        // Sigma* is R / (n - 2) against R / (n - 1).
        EXPECT_NEAR(static_cast<double>(a.ZDccc),
                    static_cast<double>(b.ZDccc) * std::sqrt(18.0 / 19.0), 1e-12);
        // The samples have different degrees of freedom, so their p values are close but not
        // equal. The tolerance has to cover that difference as well as the Monte Carlo error.
        EXPECT_NEAR(static_cast<double>(a.Test.PValue), static_cast<double>(b.Test.PValue), 0.008);
        // As in the deficit test, the function for the p value alone starts from the current
        // stream, which the two tests above have moved on.
        SetUniformState(settings.Start);
        EXPECT_EQ(CovariateDifferencePValue(with, prior, settings.Iterations, settings.Alternative,
                                            TRunContext{}),
                  a.Test.PValue);
    }
}

} // namespace

namespace {

// Runs 2 seeds, 3 alternatives and 3 samples, 18 combinations in all, and compares every result
// without a tolerance.
TEST(CovariateDeficitTest, WithoutCovariatesIsTheBayesianDeficitTest) {
    for (std::uint32_t seed : {0u, 7u}) {
        for (TAlternative a : {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided}) {
            // The samples put the patient on different sides of the mean: z is -2 in the first,
            // 2.5 with only 5 controls in the second, and 0.0001 / 0.002 = 0.05 with 1000 controls
            // in the third.
            for (const auto& [mean, sd, n, score] :
                 {std::tuple{100.0, 15.0, 20, 70.0}, std::tuple{0.0, 1.0, 5, 2.5},
                  std::tuple{-3.25, 0.002, 1000, -3.2499}}) {
                TDeficitInputs inputs;
                inputs.ControlMean = mean;
                inputs.ControlSd = sd;
                inputs.ControlN = n;
                inputs.PatientScore = score;
                inputs.Bayesian = true;
                inputs.Alternative = a;
                inputs.Level = 0.9;
                inputs.Iterations = 20000;
                inputs.Seed = seed;
                const TDeficitAnalysisResult expected = BayesianDeficitTest(inputs, TRunContext{});

                TCovariateSample s;
                s.Tasks = 1;
                s.Means = {mean};
                s.Sds = {sd};
                // A single variable still needs its correlation matrix, which is the one diagonal
                // element.
                s.Correlations = {1};
                s.N = n;
                s.PatientScores = {score};
                TMonteCarloSettings settings;
                settings.Iterations = inputs.Iterations;
                settings.Level = inputs.Level;
                settings.Alternative = a;
                // Turns the seed number into the two values of the starting state and writes them
                // into settings. The existing test gets the plain seed in its inputs, so this step
                // is what gives both the same draws.
                Uniform_random_stream_seeds(seed, settings.Start.Seed1, settings.Start.Seed2);
                const TCovariateDeficitResult r = CovariateDeficitTest(s, settings, TRunContext{});

                // Names the combination in a failure message, for example "7 less 20", since the
                // same lines run for all of them.
                const std::string what =
                    std::to_string(seed) + " " + AlternativeName(a) + " " + std::to_string(n);
                EXPECT_EQ(r.Df, expected.Df) << what;
                // With no covariate the divisor n - m - 1 is n - 1, so the adjusted effect size is
                // the ordinary z.
                EXPECT_EQ(r.ZCcc, expected.Z) << what;
                EXPECT_EQ(r.Test.PValue, expected.PValue) << what;
                EXPECT_EQ(r.Test.Percent, expected.Percent) << what;
                EXPECT_EQ(r.Test.PercentLower, expected.PercentLower) << what;
                EXPECT_EQ(r.Test.PercentUpper, expected.PercentUpper) << what;
                EXPECT_EQ(r.Test.ZLower, expected.ZLower) << what;
                EXPECT_EQ(r.Test.ZUpper, expected.ZUpper) << what;
                // One result holds the side as a flag and the other as an enumeration, so the
                // latter is reduced to a yes or no before comparing.
                EXPECT_EQ(r.Test.Above, expected.Side == TBeyondSide::Above) << what;
            }
        }
    }
}

} // namespace

namespace {

// The counterpart for two tasks: 2 seeds, 2 priors, 3 alternatives and 3 samples make 36
// combinations, again compared without a tolerance.
TEST(CovariateDifferenceTest, WithoutCovariatesIsTheBayesianDifferenceTest) {
    for (std::uint32_t seed : {0u, 11u}) {
        for (TDifferencePrior prior : {TDifferencePrior::Calibrated, TDifferencePrior::Standard}) {
            for (TAlternative a :
                 {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided}) {
                // In the first sample z is -2 for X and 0 for Y. The second has z of 1.5 and -0.5
                // with a negative correlation and 6 controls. In the third the SDs are 1e-4 and
                // 250, yet z is an ordinary -2 and 0.4, so a result that depended on the units
                // would show.
                for (const TCaseInputs& c :
                     {TCaseInputs{100, 15, 50, 10, 0.5, 20, 70, 50},
                      TCaseInputs{0, 1, 0, 1, -0.7, 6, 1.5, -0.5},
                      TCaseInputs{3e-4, 1e-4, 900, 250, 0.9, 300, 1e-4, 1000}}) {
                    TDifferenceInputs inputs;
                    inputs.ControlMeanX = c.ControlMeanX;
                    inputs.ControlSdX = c.ControlSdX;
                    inputs.ControlMeanY = c.ControlMeanY;
                    inputs.ControlSdY = c.ControlSdY;
                    inputs.ControlCorrelation = c.ControlCorrelation;
                    inputs.ControlN = c.ControlN;
                    inputs.PatientX = c.PatientX;
                    inputs.PatientY = c.PatientY;
                    // The test must be chosen explicitly along with the prior, because
                    // TDifferenceInputs can also describe the other kinds of difference test.
                    inputs.Test = TDifferenceTest::Bsdt;
                    inputs.Prior = prior;
                    inputs.Alternative = a;
                    inputs.Level = 0.9;
                    inputs.Iterations = 10000;
                    inputs.Seed = seed;
                    const TDifferenceAnalysisResult expected =
                        BayesianDifferenceWithPrior(inputs, TRunContext{});

                    TMonteCarloSettings settings;
                    // Iterations and Level are taken from inputs rather than written again, so the
                    // two sides cannot drift apart when a number is changed.
                    settings.Iterations = inputs.Iterations;
                    settings.Level = inputs.Level;
                    settings.Alternative = a;
                    // The same seed conversion as in the deficit comparison. It is repeated for
                    // each combination because settings is created anew.
                    Uniform_random_stream_seeds(seed, settings.Start.Seed1, settings.Start.Seed2);
                    const TCovariateDifferenceResult r = CovariateDifferenceTest(
                        DifferenceWithoutCovariates(c), prior, settings, TRunContext{});

                    const std::string what =
                        std::to_string(seed) + " " +
                        (prior == TDifferencePrior::Standard ? "standard " : "calibrated ") +
                        AlternativeName(a) + " " + std::to_string(c.ControlN);
                    EXPECT_EQ(r.Df, expected.Df) << what;
                    EXPECT_EQ(r.ZCccX, expected.ZX) << what;
                    EXPECT_EQ(r.ZCccY, expected.ZY) << what;
                    // Each task's own effect size is compared before the one for the difference,
                    // so a failure shows whether the tasks or their combination departs first.
                    EXPECT_EQ(r.ZDccc, expected.ZDcc) << what;
                    EXPECT_EQ(r.Test.PValue, expected.PValue) << what;
                    EXPECT_EQ(r.Test.Percent, expected.Percent) << what;
                    EXPECT_EQ(r.Test.PercentLower, expected.PercentLower) << what;
                    EXPECT_EQ(r.Test.PercentUpper, expected.PercentUpper) << what;
                    EXPECT_EQ(r.Test.ZLower, expected.ZLower) << what;
                    EXPECT_EQ(r.Test.ZUpper, expected.ZUpper) << what;
                    EXPECT_EQ(r.Test.Above, expected.Side == TBeyondSide::Above) << what;
                }
            }
        }
    }
}

} // namespace
