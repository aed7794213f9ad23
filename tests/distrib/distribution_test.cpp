// The distribution framework (interval probability, quantile search, default
// draw) and the normal, gamma and chi-square distributions.
#include <gtest/gtest.h>

#include "distrib_test_helpers.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "distrib/distrib.h"

namespace {

constexpr long double Nan = std::numeric_limits<long double>::quiet_NaN();

// A standard normal that records where the quantile search evaluates it.
class Recording_normal : public tNormal_distribution {
public:
    Recording_normal() : tNormal_distribution(0, 1) {}
    // Records x before delegating, so a point is logged even if the base class throws on it.
    long double Distribution_function(long double x) const override {
        Calls.push_back(x);
        return tNormal_distribution::Distribution_function(x);
    }
    // Mutable because the const Distribution_function appends to it. Tests clear it between
    // searches so that the indices count from the start of one search.
    mutable std::vector<long double> Calls;
};

// A distribution whose functions are given by the test, for the faults of the
// quantile search: a distribution function that steps from Below to Above at
// 0 and a constant density.
class Test_distribution : public tContinuous_distribution {
public:
    // The parameter count and the entry for parameter 1 are filled in before Set_parameters is
    // called with the value 1.
    Test_distribution(long double below, long double above, long double density)
        : Below(below), Above(above), Pdf(density) {
        Parameter_count = 1;
        Parameters[1] = {0, false, 0, Integer_limit};
        Set_parameters(1, 0, 0);
    }
    long double Distribution_function(long double x) const override {
        // The step belongs to the right-hand side: x = 0 returns Above. A NaN x also returns
        // Above, since the comparison is false.
        return x < 0 ? Below : Above;
    }
    long double Density(long double) const override { return Pdf; }
    long double Mean() const override { return 0; }
    long double Variance() const override { return 1; }
    long double Below;
    long double Above;
    long double Pdf;
};

// ---- Framework -------------------------------------------------------------

TEST(Framework, IntervalProbabilityIsClippedAndClamped) {
    tNormal_distribution normal(0, 1);
    // Reversed limits give probability 0, not a negative difference.
    EXPECT_EQ(normal.Interval_probability(1, -1), 0);
    EXPECT_NEAR(D(normal.Interval_probability(-1.96L, 1.96L)), 0.9500042097, 1e-9);
    tT_distribution cauchy(1);
    // The limits are treated differently: the lower one is clipped to -2147483647 and its tail
    // subtracted, while the upper one counts as probability 1. For the Cauchy that tail is about 1
    // / (pi * 2147483647) = 1.5e-10, enough to keep the result below 1.
    EXPECT_EQ(cauchy.Interval_probability(-3e9L, 3e9L),
              1 - cauchy.Distribution_function(-2147483647));
    EXPECT_LT(cauchy.Interval_probability(-3e9L, 3e9L), 1);
    EXPECT_NEAR(D(cauchy.Interval_probability(-1, 1)), 0.5, 1e-10);
    tGamma_distribution gamma(2, 1);
    // The part of the interval below 0 adds nothing, so this equals the distribution function at
    // 1, which is 1 - 2/e for shape 2 and rate 1.
    EXPECT_NEAR(D(gamma.Interval_probability(-5, 1)), 1 - 2 / std::numbers::e, 1e-10);
}

TEST(Framework, QuantileEndsOfTheSupportWithoutASearch) {
    Recording_normal normal;
    tGamma_distribution gamma(2, 1);
    EXPECT_EQ(normal.Quantile(0), -2147483647);
    EXPECT_EQ(normal.Quantile(1), 2147483647);
    // A probability this close to 0 or 1 is handled as the end itself. The empty call log below
    // shows that the distribution function was not consulted for these four quantiles.
    EXPECT_EQ(normal.Quantile(3e-12L), -2147483647);
    EXPECT_EQ(normal.Quantile(1 - 3e-12L), 2147483647);
    EXPECT_TRUE(normal.Calls.empty());
    EXPECT_EQ(gamma.Quantile(0), 0);
    EXPECT_EQ(gamma.Quantile(1), 2147483647);
}

TEST(Framework, QuantileRefusesProbabilitiesOutsideTheUnitInterval) {
    tNormal_distribution normal(0, 1);
    // The message ends with the bound that was crossed, not with the value passed in: -0.1 reports
    // 0 and 1.1 reports 1.
    EXPECT_EQ(Argument_error_text([&] { normal.Quantile(-0.1L); }), Message_text(1302) + "0");
    EXPECT_EQ(Argument_error_text([&] { normal.Quantile(1.1L); }), Message_text(1315) + "1");
    EXPECT_THROW(normal.Quantile(Nan), EArgumentError);
    Clear_fp_faults();
}

TEST(Framework, QuantileBracketsFromTheMeanOutward) {
    // 0.975 lies inside the first bracket [-2, 2]: one look at each end.
    Recording_normal normal;
    EXPECT_NEAR(D(normal.Quantile(0.975L)), 1.959963985, 1e-9);
    // ASSERT, not EXPECT: the test must stop here if there are too few calls, because the indexing
    // below would read past the end of the vector.
    ASSERT_GE(normal.Calls.size(), 3u);
    EXPECT_EQ(normal.Calls[0], 2);
    EXPECT_EQ(normal.Calls[1], -2);
    EXPECT_EQ(normal.Calls[2], 0); // the search starts in the middle
    // 0.999999 needs one upward step, to [2, 16]; no downward look follows.
    normal.Calls.clear();
    // The distribution function at 2 is about 0.977, short of 0.999999, so the upper end moves to
    // 16 and the old upper end becomes the lower one. The search then starts at (2 + 16) / 2 = 9.
    EXPECT_NEAR(D(normal.Quantile(0.999999L)), 4.753424309, 1e-9);
    ASSERT_GE(normal.Calls.size(), 3u);
    EXPECT_EQ(normal.Calls[0], 2);
    EXPECT_EQ(normal.Calls[1], 16);
    EXPECT_EQ(normal.Calls[2], 9);
    // Below the centre: the downward expansion, to [-16, -2].
    normal.Calls.clear();
    // The upper end 2 already suffices, but at -2 the function is about 0.023, still above
    // 0.000001. The third look is therefore at -16 and the fourth at the middle, (-16 - 2) / 2 =
    // -9.
    EXPECT_NEAR(D(normal.Quantile(0.000001L)), -4.753424309, 1e-9);
    ASSERT_GE(normal.Calls.size(), 4u);
    EXPECT_EQ(normal.Calls[2], -16);
    EXPECT_EQ(normal.Calls[3], -9);
}

// The search converges in absolute terms (a step below 5e-12), so the check
// is made where the quantile is not itself of that order.
TEST(Framework, QuantileInvertsTheDistributionFunction) {
    struct Case {
        std::unique_ptr<tDistribution> distribution;
        // Smallest probability tried for this row. For shape 0.5 and rate 3, p = 1e-6 would put
        // the quantile near 2.6e-13, smaller than the search's final step; p = 0.025 puts it near
        // 1.6e-4.
        long double smallest_p;
    };
    Case cases[6];
    cases[0] = {std::make_unique<tNormal_distribution>(5, 4), 1e-6L};
    cases[1] = {std::make_unique<tGamma_distribution>(2, 1), 1e-6L};
    cases[2] = {std::make_unique<tGamma_distribution>(0.5L, 3), 0.025L};
    // Shape 600 is above the switch at 500, so this row inverts the approximation and not the
    // incomplete gamma function.
    cases[3] = {std::make_unique<tGamma_distribution>(600, 1), 1e-6L};
    cases[4] = {std::make_unique<tChi_square_distribution>(19), 1e-6L};
    cases[5] = {std::make_unique<tGamma_distribution>(0.7L, 1), 0.025L};
    for (const Case& c : cases) {
        for (long double p : {c.smallest_p, 0.3L, 0.5L, 0.9L, 0.999L}) {
            const long double x = c.distribution->Quantile(p);
            EXPECT_NEAR(D(c.distribution->Distribution_function(x)), D(p), 1e-10)
                << "p " << D(p) << " mean " << D(c.distribution->Mean());
        }
    }
}

TEST(Framework, QuantileBeyondTheSupportEndsAtItsEdge) {
    // The probability never reaches p: the search stops at the support's end.
    Test_distribution below(0.5L, 0.5L, 0);
    EXPECT_EQ(below.Quantile(0.9L), 2147483647);
    // Here the constant 0.5 is already above p everywhere, so the search runs out at the lower end
    // instead.
    EXPECT_EQ(below.Quantile(0.1L), -2147483647);
}

TEST(Framework, QuantileFailsFastOnANanDistributionFunction) {
    // Comparisons with a NaN are false, so a search steered by them alone could neither bracket
    // nor converge properly. It has to raise an error.
    Test_distribution broken(Nan, Nan, 1);
    try {
        broken.Quantile(0.5L);
        FAIL() << "no EMathError";
    } catch (const EMathError& error) {
        EXPECT_NE(std::string(error.what()).find("Quantile"), std::string::npos);
    }
    // The distribution function is sound here and 0.5 lies between its two values, so a bracket
    // exists. Only the density is a NaN, which tests the later stage of the search.
    Test_distribution no_density(0.25L, 0.75L, Nan);
    EXPECT_THROW(no_density.Quantile(0.5L), EMathError);
    Clear_fp_faults();
}

TEST(Framework, DistributionFunctionOfANanIsAnErrorNotARecursion) {
    tNormal_distribution normal(0, 1);
    // A function that handles one half-line by calling itself with -x would not end on a NaN,
    // because negating a NaN leaves a NaN that fails the same comparison again.
    EXPECT_THROW(normal.Distribution_function(Nan), EMathError);
    tT_distribution t(5);
    EXPECT_THROW(t.Distribution_function(Nan), EMathError);
    Clear_fp_faults();
}

TEST(Framework, DefaultDrawIsTheQuantileOfOneDeviate) {
    Reset_uniform_random();
    const long double u = Uniform_random();
    Reset_uniform_random();
    tNormal_distribution normal(0, 1);
    // The qualified call bypasses virtual dispatch. A plain Random_value() would run the normal's
    // own draw, which uses two deviates per attempt and is not the quantile.
    EXPECT_EQ(normal.tDistribution::Random_value(), normal.Quantile(u));
    EXPECT_EQ(Seed_1, 415845629); // exactly one deviate taken
    Reset_uniform_random();
}

TEST(Framework, StandardDeviationNeedsAVariance) {
    // Student's t has a finite variance only above 2 degrees of freedom, so 2 is the largest value
    // that must be refused.
    tT_distribution t(2);
    EXPECT_EQ(Argument_error_text([&] { t.Standard_deviation(); }), Message_text(1363));
    tNormal_distribution normal(5, 4);
    EXPECT_EQ(normal.Standard_deviation(), 2);
}

// ---- Normal ----------------------------------------------------------------

TEST(Normal, ReferenceValues) {
    tNormal_distribution normal(0, 1);
    EXPECT_EQ(normal.Distribution_function(0), 0.5L);
    EXPECT_NEAR(D(normal.Distribution_function(1.96L)), 0.9750021049, 1e-10);
    EXPECT_NEAR(D(normal.Distribution_function(-1.96L)), 0.0249978951, 1e-10);
    EXPECT_NEAR(D(normal.Density(0)), 0.3989422804, 1e-10);
    EXPECT_NEAR(D(normal.Quantile(0.975L)), 1.959963985, 1e-9);
    // 65535 is still accepted and 65536 is refused, which pins the limit from both sides.
    EXPECT_NEAR(D(normal.Distribution_function(65535)), 1, 1e-15);
    EXPECT_EQ(Argument_error_text([&] { normal.Distribution_function(65536); }),
              Message_text(1361));
    // Symmetry check: the two tails must add up to 1 at points from near the centre out to 7.
    for (long double x : {0.3L, 1.0L, 2.5L, 7.0L}) {
        EXPECT_NEAR(D(normal.Distribution_function(x) + normal.Distribution_function(-x)), 1,
                    1e-15);
    }
}

TEST(Normal, MeanAndVarianceParameters) {
    tNormal_distribution normal(5, 4);
    // The second constructor argument is the variance, so 4 gives a Sigma of 2.
    EXPECT_EQ(normal.Sigma, 2);
    EXPECT_EQ(normal.Mean(), 5);
    EXPECT_EQ(normal.Variance(), 4);
    EXPECT_EQ(normal.Standard_deviation(), 2);
    // The standardised value is (7 - 5) / 2 = 1, hence the standard normal's 0.8413.
    EXPECT_NEAR(D(normal.Distribution_function(7)), 0.8413447461, 1e-10);
    // The density is divided by Sigma, so the peak is half that of the standard normal.
    EXPECT_NEAR(D(normal.Density(5)), 0.3989422804 / 2, 1e-10);
}

TEST(Normal, ParameterChecks) {
    // One refused pair of parameters and its full message. The limits are exclusive, and the text
    // names the limit, so a variance of -1 reports 0. A NaN is reported against the lower limit.
    struct Case {
        long double mu;
        long double variance;
        std::string text;
    };
    const Case cases[] = {
        {0, 0, Message_text(1305) + "0"},
        {0, -1, Message_text(1305) + "0"},
        {0, 2147483647, Message_text(1307) + "2147483647"},
        {-2147483647, 1, Message_text(1301) + "-2147483647"},
        {2147483647, 1, Message_text(1303) + "2147483647"},
        {Nan, 1, Message_text(1301) + "-2147483647"},
        {0, Nan, Message_text(1305) + "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Argument_error_text([&] { tNormal_distribution normal(c.mu, c.variance); }),
                  c.text);
    }
    Clear_fp_faults();
}

TEST(Normal, DrawTakesUBeforeV) {
    Reset_uniform_random();
    // The first deviate is the denominator u. Swapping it with v would still give normal draws but
    // a different sequence from the same start.
    const long double u = Uniform_random();
    // Maps the second deviate from (0, 1) to (-0.858, 0.858), the range of v in the
    // ratio-of-uniforms region for the normal. If this pair were not accepted, the draw would go
    // on to further deviates and the comparison below would not hold.
    const long double v =
        (2 * Uniform_random() - 1) * std::sqrt(2 / std::numbers::e_v<long double>);
    // This first pair passes the quick acceptance test.
    ASSERT_LE((v / u) * (v / u), 6 - 8 * u + 2 * u * u);
    Reset_uniform_random();
    tNormal_distribution normal(3, 4);
    // The accepted ratio is scaled by the standard deviation, sqrt(4) = 2, and shifted by the mean
    // 3.
    EXPECT_EQ(normal.Random_value(), 3 + 2 * (v / u));
    Reset_uniform_random();
}

// ---- Gamma and chi-square --------------------------------------------------

TEST(Gamma, ReferenceValues) {
    // Shape 1 is the exponential distribution; the second argument is a rate, not a scale, so the
    // density at 0 is 2.
    tGamma_distribution exponential(1, 2);
    EXPECT_EQ(exponential.Density(0), 2);
    for (long double x : {0.1L, 1.0L, 3.0L}) {
        EXPECT_NEAR(D(exponential.Distribution_function(x)), D(1 - std::exp(-2 * x)), 1e-10);
    }
    tGamma_distribution two(2, 1);
    EXPECT_EQ(two.Density(0), 0);
    EXPECT_NEAR(D(two.Distribution_function(1)), 0.2642411177, 1e-10);
    EXPECT_NEAR(D(two.Density(1)), 1 / std::numbers::e, 1e-10);
    tGamma_distribution half(0.5L, 1);
    // Below shape 1 the density grows without bound towards 0, so 0 is left out of the support and
    // its density is reported as 0 instead of infinity.
    EXPECT_FALSE(half.In_support(0));
    EXPECT_TRUE(half.In_support(1e-300L));
    EXPECT_EQ(half.Density(0), 0);
    EXPECT_EQ(half.Distribution_function(0), 0);
    // For shape 0.5 and rate 1 the distribution function at x is erf(sqrt(x)), here erf(1).
    EXPECT_NEAR(D(half.Distribution_function(1)), 0.8427007929, 1e-10);
    EXPECT_EQ(two.Mean(), 2);
    tGamma_distribution scaled(3, 2);
    // Mean is shape / rate = 3 / 2 and variance is shape / rate^2 = 3 / 4.
    EXPECT_EQ(scaled.Mean(), 1.5L);
    EXPECT_EQ(scaled.Variance(), 0.75L);
}

TEST(Gamma, WilsonHilfertyAboveShape500) {
    // The approximation treats the cube root of x / shape as normal with mean 1 - 1/(9 shape) and
    // variance 1/(9 shape). At x = 600 that gives z = (1/5400) * sqrt(5400) = 0.0136 and a
    // probability of 0.50543.
    tGamma_distribution gamma(600, 1);
    const long double at_550 = gamma.Distribution_function(550);
    const long double at_600 = gamma.Distribution_function(600);
    const long double at_650 = gamma.Distribution_function(650);
    EXPECT_NEAR(D(at_550), 0.0184389, 5e-8);
    EXPECT_NEAR(D(at_600), 0.5054287, 5e-8);
    EXPECT_NEAR(D(at_650), 0.9772842, 5e-8);
    EXPECT_LT(at_550, at_600);
    EXPECT_LT(at_600, at_650);
    EXPECT_EQ(gamma.Distribution_function(0), 0);
    // 500 still takes the incomplete gamma function, 500.001 the approximation.
    tGamma_distribution at_limit(500, 1);
    // Gamma_p takes the point first and the shape second. Exact equality shows that shape 500 goes
    // straight to it.
    EXPECT_EQ(at_limit.Distribution_function(480), Gamma_p(480, 500));
    tGamma_distribution above(500.001L, 1);
    // The gap must exceed 1e-7: agreement would mean that the incomplete gamma function was still
    // in use just above 500.
    EXPECT_GT(std::fabs(D(above.Distribution_function(480) - Gamma_p(480, 500.001L))), 1e-7);
}

TEST(Gamma, OutsideTheSupportWithoutTheIncompleteGamma) {
    tChi_square_distribution chi(3);
    EXPECT_EQ(chi.Distribution_function(-1), 0);
    EXPECT_EQ(chi.Distribution_function(2147483648.0L), 1);
    tGamma_distribution gamma(2, 4);
    EXPECT_EQ(gamma.Distribution_function(-0.5L), 0);
    // 3e9 is beyond the upper end of the support, so the answer is 1 before the product with the
    // rate matters. By contrast 1e9 is inside the support, but 4 * 1e9 passes the limit.
    EXPECT_EQ(gamma.Distribution_function(3e9L), 1);
    // Inside the support a product beta x above 2147483647 is refused.
    EXPECT_EQ(Argument_error_text([&] { gamma.Distribution_function(1e9L); }), Message_text(1361));
}

TEST(Gamma, ParameterChecks) {
    EXPECT_EQ(Argument_error_text([] { tGamma_distribution g(0, 1); }), Message_text(1301) + "0");
    EXPECT_EQ(Argument_error_text([] { tGamma_distribution g(2147483647, 1); }),
              Message_text(1303) + "2147483647");
    EXPECT_EQ(Argument_error_text([] { tGamma_distribution g(1, 0); }), Message_text(1305) + "0");
    EXPECT_EQ(Argument_error_text([] { tGamma_distribution g(1, 2147483647); }),
              Message_text(1307) + "2147483647");
    EXPECT_EQ(Argument_error_text([] { tChi_square_distribution c(0); }), Message_text(1301) + "0");
    // The chi-square is a gamma with shape df / 2, and the check applies to that shape: 4294967294
    // / 2 = 2147483647, which is exactly the excluded limit.
    EXPECT_EQ(Argument_error_text([] { tChi_square_distribution c(4294967294.0L); }),
              Message_text(1303) + "2147483647");
}

TEST(ChiSquare, ReferenceValues) {
    tChi_square_distribution one(1);
    EXPECT_NEAR(D(one.Distribution_function(3.841458821L)), 0.95, 1e-9);
    EXPECT_EQ(one.Mean(), 1);
    EXPECT_EQ(one.Variance(), 2);
    tChi_square_distribution nineteen(19);
    EXPECT_NEAR(D(nineteen.Distribution_function(30.14352721L)), 0.95, 1e-9);
    EXPECT_EQ(nineteen.Mean(), 19);
    // With shape 19/2 and rate 1/2 the variance is 9.5 / 0.25 = 38, twice the degrees of freedom.
    EXPECT_EQ(nineteen.Variance(), 38);
}

TEST(Gamma, SetParametersAgainLeavesNoTrace) {
    // Moving from shape 0.5 to 3 crosses from the range below 1 to the one above it, so the
    // derived constants, the support's edge and the draw method all have to change. Anything kept
    // from the old shape would show up against the fresh object.
    tGamma_distribution moved(0.5L, 2);
    moved.Set_parameters(3, 1.5L, 0);
    tGamma_distribution fresh(3, 1.5L);
    EXPECT_EQ(moved.Log_constant, fresh.Log_constant);
    EXPECT_EQ(moved.Draw_c1, fresh.Draw_c1);
    EXPECT_EQ(moved.Draw_c2, fresh.Draw_c2);
    EXPECT_EQ(moved.In_support(0), fresh.In_support(0));
    EXPECT_EQ(moved.Distribution_function(2), fresh.Distribution_function(2));
    EXPECT_EQ(moved.Quantile(0.3L), fresh.Quantile(0.3L));
    // The generator is reset before each of the two draws so that both start from the same
    // deviates.
    Reset_uniform_random();
    const long double a = moved.Random_value();
    Reset_uniform_random();
    EXPECT_EQ(a, fresh.Random_value());
    Reset_uniform_random();
}

// ---- Draws -----------------------------------------------------------------

// Each branch of the draws reproduces its distribution: the fraction of draws
// below the quantiles 0.1, 0.5 and 0.9 (200000 draws: standard error under
// 0.0012) and the sample mean.
TEST(Draws, EachBranchFollowsItsDistribution) {
    std::vector<std::unique_ptr<tDistribution>> distributions;
    distributions.push_back(std::make_unique<tNormal_distribution>(0, 1));
    distributions.push_back(std::make_unique<tNormal_distribution>(-3, 0.25L));
    distributions.push_back(std::make_unique<tChi_square_distribution>(2));  // exponential
    distributions.push_back(std::make_unique<tChi_square_distribution>(19)); // ratio of uniforms
    distributions.push_back(std::make_unique<tChi_square_distribution>(20));
    distributions.push_back(std::make_unique<tGamma_distribution>(1.05L, 3));
    distributions.push_back(std::make_unique<tChi_square_distribution>(1)); // Ahrens-Dieter
    distributions.push_back(std::make_unique<tGamma_distribution>(0.1L, 2));
    distributions.push_back(std::make_unique<tT_distribution>(1)); // polar
    distributions.push_back(std::make_unique<tT_distribution>(3));
    distributions.push_back(std::make_unique<tT_distribution>(7)); // ratio of uniforms
    distributions.push_back(std::make_unique<tT_distribution>(1.5L));
    distributions.push_back(std::make_unique<tT_distribution>(0.5L)); // normal over gamma
    Reset_uniform_random();
    constexpr int Count = 200000;
    for (const auto& distribution : distributions) {
        // The thresholds come from the distribution's own quantile, so this checks that draws and
        // distribution function agree with each other, not that either is right by itself.
        const long double q[3] = {distribution->Quantile(0.1L), distribution->Quantile(0.5L),
                                  distribution->Quantile(0.9L)};
        int below[3] = {0, 0, 0};
        long double sum = 0;
        for (int i = 0; i < Count; ++i) {
            const long double x = distribution->Random_value();
            for (int j = 0; j < 3; ++j) {
                below[j] += x <= q[j] ? 1 : 0;
            }
            sum += x;
        }
        // Used as a label in the failure messages and as the expected mean; 0 stands in where no
        // mean exists, as for t with 1 degree of freedom.
        const long double mean = distribution->Has_mean() ? distribution->Mean() : 0;
        // The tolerance 0.005 is over four standard errors; the largest, at the median, is
        // sqrt(0.25 / 200000) = 0.0011.
        EXPECT_NEAR(below[0] / double(Count), 0.1, 0.005) << D(mean);
        EXPECT_NEAR(below[1] / double(Count), 0.5, 0.005) << D(mean);
        EXPECT_NEAR(below[2] / double(Count), 0.9, 0.005) << D(mean);
        // Requires a variance, not just a mean: t with 1.5 degrees of freedom has a mean, but its
        // sample mean settles too slowly for this tolerance.
        if (distribution->Has_variance()) {
            EXPECT_NEAR(D(sum / Count), D(mean), 0.02 * D(1 + distribution->Standard_deviation()));
        }
    }
    Reset_uniform_random();
}

TEST(Draws, GammaDrawsArePositiveAndTakeTheirDeviates) {
    for (long double alpha : {0.05L, 0.5L, 0.99L, 1.0L, 1.5L, 10.0L, 600.0L}) {
        tGamma_distribution gamma(alpha, 0.5L);
        Reset_uniform_random();
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t before = Seed_1;
            ASSERT_GT(gamma.Random_value(), 0) << D(alpha);
            // Deviates taken: one for the exponential, two or more otherwise.
            std::int32_t once = before;
            // Repeats one step of the generator, 40014 * s mod 2147483563, without overflowing 32
            // bits. It works because 40014 * 53668 + 12211 = 2147483563. For s = 53669, k is 1 and
            // the result is 40014 - 12211 = 27803.
            std::int32_t k = once / 53668;
            once = 40014 * (once - k * 53668) - 12211 * k;
            // The difference can be negative and is then brought back into range: s = 53668 gives
            // -12211, which becomes 2147471352.
            once += once < 0 ? 2147483563 : 0;
            if (alpha == 1) {
                ASSERT_EQ(Seed_1, once);
            } else {
                // This only shows that the state is not one step on; it does not count how many
                // deviates were taken.
                ASSERT_NE(Seed_1, once);
            }
        }
    }
    Reset_uniform_random();
}

TEST(Draws, ExponentialBranchIsInversion) {
    Reset_uniform_random();
    const long double u = Uniform_random();
    Reset_uniform_random();
    tChi_square_distribution two(2);
    // Two degrees of freedom mean shape 1 and rate 0.5. The division is written out, not as -2
    // log(u), to match the draw exactly.
    EXPECT_EQ(two.Random_value(), -std::log(u) / 0.5L);
    Reset_uniform_random();
}

TEST(Draws, SameStartSameSequence) {
    // Two separate objects, so a value carried over inside one of them from draw to draw would
    // break the match. The sequence may depend only on the parameters and the shared generator.
    tChi_square_distribution a(19);
    tChi_square_distribution b(19);
    Reset_uniform_random();
    std::vector<long double> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(a.Random_value());
    }
    Reset_uniform_random();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(b.Random_value(), first[static_cast<std::size_t>(i)]);
    }
    Reset_uniform_random();
}

} // namespace
