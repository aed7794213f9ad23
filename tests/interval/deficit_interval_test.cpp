// Interval estimate on the percentage below the patient: the normal
// distribution function by Simpson's rule, the non-centrality search, the
// limits for worked cases, and independence of threads.
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/deficit_interval.h"
#include "distrib/argument_checks.h"
#include "distrib/non_central_t_distribution.h"

namespace {

// A run context that records every warning passed to it.
class tWarning_recorder {
public:
    tWarning_recorder() = default;
    tWarning_recorder(const tWarning_recorder&) = delete;
    tWarning_recorder& operator=(const tWarning_recorder&) = delete;

    std::vector<std::string> texts;
    const TRunContext context{
        {}, [this](const std::string& text) { texts.push_back(text); }, nullptr};
};

TEST(NormalIntegral, DensityAndDistributionFunction) {
    EXPECT_EQ(NormalDensity(0), 0.39894228);
    EXPECT_NEAR(NormalDensity(1), 0.39894228 * std::exp(-0.5), 1e-16);

    tWarning_recorder warnings;
    EXPECT_NEAR(NormalCdf(1, warnings.context), 0.84134475, 5e-9);
    EXPECT_NEAR(NormalCdf(-2, warnings.context), 0.02275014, 5e-9);
    for (double x : {0.001, 0.5, 1.959964, 3.7}) {
        EXPECT_NEAR(NormalCdf(x, warnings.context) + NormalCdf(-x, warnings.context), 1, 1e-6)
            << "x=" << x;
    }
    EXPECT_TRUE(warnings.texts.empty());
}

// An integral of exactly 0 never meets the relative test: all twenty stages,
// one warning, and the last stage's value.
TEST(NormalIntegral, ZeroWidthShowsTooManyStepsOnce) {
    tWarning_recorder warnings;
    EXPECT_EQ(NormalCdf(0, warnings.context), 0.5);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "Too many steps");
}

// Stage by stage the trapezoidal rule converges; stage 1 restarts it.
TEST(NormalIntegral, TrapezoidStagesRestartAtStageOne) {
    const double first = TrapezoidStage(1, 0, 1);
    EXPECT_DOUBLE_EQ(first, 0.5 * (NormalDensity(0) + NormalDensity(1)));
    double estimate = first;
    for (int stage = 2; stage <= 8; ++stage) {
        estimate = TrapezoidStage(stage, 0, 1);
    }
    EXPECT_NEAR(estimate, 0.34134475, 1e-5);
    (void)TrapezoidStage(1, -3, 2);
    EXPECT_EQ(TrapezoidStage(1, 0, 1), first);
}

struct tIntervalCase {
    double score, mean, sd, n;
    double lower, upper; // two-sided 95%, in percent, to two decimals
};

constexpr tIntervalCase Interval_cases[] = {
    {100, 100, 15, 20, 33.06, 66.94}, // c = 0: the normal quantiles
    {80, 100, 10, 20, 0.29, 11.07},
    {125, 100, 10, 30, 96.09, 99.94},
};

TEST(DeficitInterval, WorkedCases) {
    tWarning_recorder warnings;
    for (const auto& c : Interval_cases) {
        SCOPED_TRACE(testing::Message() << "score=" << c.score << " n=" << c.n);
        long double upper = -1;
        long double lower = -1;
        DeficitInterval(true, upper, lower, c.score, c.mean, c.sd, c.n, 95, warnings.context);
        EXPECT_NEAR(double(lower), c.lower, 0.005);
        EXPECT_NEAR(double(upper), c.upper, 0.005);
        EXPECT_LT(lower, upper);
    }
    EXPECT_TRUE(warnings.texts.empty());
}

// The non-centralities behind the first two cases.
TEST(DeficitInterval, NoncentralitySearch) {
    EXPECT_NEAR(double(FindNoncentrality(19, 0, 0.975L)), -1.959964, 2e-6);
    EXPECT_NEAR(double(FindNoncentrality(19, 0, 0.025L)), 1.959964, 2e-6);
    const long double c = -8.94427190999916L; // sqrt(20) * (80 - 100) / 10
    const long double delta_lower = FindNoncentrality(19, c, 0.975L);
    const long double delta_upper = FindNoncentrality(19, c, 0.025L);
    EXPECT_NEAR(double(delta_lower), -12.3408, 1e-4);
    EXPECT_NEAR(double(delta_upper), -5.4692, 1e-4);
    // At the returned non-centrality the quantile meets c within the
    // bisection's width.
    tNon_central_t_distribution d(19, delta_lower);
    EXPECT_NEAR(double(d.Quantile(0.975L)), double(c), 2e-6);
}

// Mirroring the patient about the control mean turns (L, U) into
// (100 - U, 100 - L).
TEST(DeficitInterval, MirrorRule) {
    const tIntervalCase cases[] = {
        {80, 100, 10, 20, 0, 0}, {107.5, 100, 15, 12, 0, 0}, {42, 50, 9, 5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "score=" << c.score);
        long double upper = 0, lower = 0, mirror_upper = 0, mirror_lower = 0;
        DeficitInterval(true, upper, lower, c.score, c.mean, c.sd, c.n, 95, TRunContext{});
        DeficitInterval(true, mirror_upper, mirror_lower, 2 * c.mean - c.score, c.mean, c.sd, c.n,
                        95, TRunContext{});
        EXPECT_NEAR(double(mirror_lower), double(100 - upper), 1e-4);
        EXPECT_NEAR(double(mirror_upper), double(100 - lower), 1e-4);
    }
}

// One-sided 95% limits use the tail probabilities 0.95 and 0.05: the same as
// the two-sided 90% interval, and inside the two-sided 95% one.
TEST(DeficitInterval, OneSidedLimits) {
    for (const auto& c : Interval_cases) {
        SCOPED_TRACE(testing::Message() << "score=" << c.score << " n=" << c.n);
        long double one_upper = 0, one_lower = 0, upper90 = 0, lower90 = 0, upper95 = 0,
                    lower95 = 0;
        DeficitInterval(false, one_upper, one_lower, c.score, c.mean, c.sd, c.n, 95, TRunContext{});
        DeficitInterval(true, upper90, lower90, c.score, c.mean, c.sd, c.n, 90, TRunContext{});
        DeficitInterval(true, upper95, lower95, c.score, c.mean, c.sd, c.n, 95, TRunContext{});
        EXPECT_NEAR(double(one_lower), double(lower90), 1e-9);
        EXPECT_NEAR(double(one_upper), double(upper90), 1e-9);
        EXPECT_GT(one_lower, lower95);
        EXPECT_LT(one_upper, upper95);
    }
}

// Cases computed on several threads at once give, bit for bit, the results
// of a single run; each run's warnings reach its own context only.
// A score thousands of standard deviations from the control mean needs a
// non-centrality beyond the search's bound in one direction or the other: the
// search ends with an error instead of running for minutes. Further in, the
// limits are proper percentages.
TEST(DeficitInterval, FarScoresEndInAnError) {
    long double upper = 0;
    long double lower = 0;
    for (const double score : {-3000.0, -1700.0, 2000.0, -99999.0}) {
        SCOPED_TRACE(score);
        EXPECT_THROW(DeficitInterval(true, upper, lower, score, 0, 1, 20, 95, TRunContext{}),
                     EArgumentError);
    }
    DeficitInterval(true, upper, lower, -200, 0, 1, 20, 95, TRunContext{});
    EXPECT_LE(lower, upper);
    EXPECT_GE(lower, -1e-4L);
    EXPECT_LE(upper, 1e-4L);
}

TEST(DeficitInterval, ConcurrentRunsMatchSingleRun) {
    struct tLimits {
        long double upper, lower;
    };
    const tIntervalCase cases[] = {Interval_cases[0],
                                   Interval_cases[1],
                                   Interval_cases[2],
                                   {70, 100, 15, 20, 0, 0},
                                   {3.2, 5, 1.1, 8, 0, 0}};
    constexpr int Case_count = sizeof(cases) / sizeof(cases[0]);
    auto run_all = [&](bool reverse, const TRunContext& context) {
        std::vector<tLimits> limits(Case_count);
        for (int i = 0; i < Case_count; ++i) {
            const int k = reverse ? Case_count - 1 - i : i;
            const auto& c = cases[k];
            DeficitInterval(true, limits[k].upper, limits[k].lower, c.score, c.mean, c.sd, c.n, 95,
                            context);
        }
        return limits;
    };
    const std::vector<tLimits> single = run_all(false, TRunContext{});

    std::vector<tLimits> first, second;
    std::size_t first_warnings = 0, second_warnings = 0, zero_warnings = 0;
    double zero_cdf = 0;
    std::thread a([&] {
        tWarning_recorder warnings;
        first = run_all(false, warnings.context);
        first_warnings = warnings.texts.size();
    });
    std::thread b([&] {
        tWarning_recorder warnings;
        second = run_all(true, warnings.context);
        second_warnings = warnings.texts.size();
    });
    std::thread z([&] {
        tWarning_recorder warnings;
        zero_cdf = NormalCdf(0, warnings.context);
        zero_cdf = NormalCdf(0, warnings.context);
        zero_warnings = warnings.texts.size();
    });
    a.join();
    b.join();
    z.join();

    for (int i = 0; i < Case_count; ++i) {
        EXPECT_EQ(first[i].upper, single[i].upper) << "case " << i;
        EXPECT_EQ(first[i].lower, single[i].lower) << "case " << i;
        EXPECT_EQ(second[i].upper, single[i].upper) << "case " << i;
        EXPECT_EQ(second[i].lower, single[i].lower) << "case " << i;
    }
    EXPECT_EQ(first_warnings, 0u);
    EXPECT_EQ(second_warnings, 0u);
    EXPECT_EQ(zero_warnings, 2u);
    EXPECT_EQ(zero_cdf, 0.5);
}

} // namespace
