// The estimate of a run's time from its progress, at given instants.
#include "catalogue/time_estimate.h"

#include "catalogue/study_run_cost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TClock = TTimeEstimate::TClock;

TClock::time_point At(double seconds) {
    return TClock::time_point{} +
           std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
}

// Nothing before the timed sample or without a fraction done; then, in a
// run of one stage, elapsed / fraction, and the time left as its rest.
TEST(TimeEstimate, TotalIsElapsedOverFractionOnceTheSampleIsTimed) {
    EXPECT_FALSE(TTimeEstimate(At(0)).TotalSeconds(0.5, At(1.9)));
    EXPECT_FALSE(TTimeEstimate(At(0)).TotalSeconds(0, At(10)));
    EXPECT_FALSE(TTimeEstimate(At(0)).TotalSeconds(-0.1, At(10)));
    const TTimeEstimate estimate(At(0));
    ASSERT_TRUE(estimate.TotalSeconds(0.01, At(3)));
    EXPECT_DOUBLE_EQ(300, *estimate.TotalSeconds(0.01, At(3)));
    EXPECT_DOUBLE_EQ(297, *estimate.SecondsLeft(0.01, At(3)));
    EXPECT_DOUBLE_EQ(0, *TTimeEstimate(At(0)).SecondsLeft(1, At(3)));
}

// A fraction that falls begins a stage: the stages done, the current one at
// its pace, and half as many stages again as done at their mean time.
TEST(TimeEstimate, AFallingFractionBeginsAStage) {
    const TTimeEstimate estimate(At(0));
    EXPECT_DOUBLE_EQ(4, *estimate.TotalSeconds(1, At(4)));
    // Stage 2 began at 4 s; at 6 s it is half done: 4 + 4 + 0.5 * 1 * 4.
    EXPECT_DOUBLE_EQ(10, *estimate.TotalSeconds(0.5, At(6)));
    // Stage 3 began at 6 s... after the report of stage 2 at 6 s.
    EXPECT_DOUBLE_EQ(6 + 4 + 0.5 * 2 * 3, *estimate.TotalSeconds(0.25, At(7)));
}

// A run estimated above a minute is announced once, when the estimate first
// passes the minute; a short run never is.
TEST(TimeEstimate, ALongRunIsAnnouncedOnce) {
    TTimeEstimate estimate(At(0));
    EXPECT_FALSE(estimate.Announcement(0.001, At(1)));   // before the sample
    EXPECT_FALSE(estimate.Announcement(0.1, At(2)));     // 20 s in all
    ASSERT_TRUE(estimate.Announcement(0.01, At(3)));     // 300 s
    EXPECT_FALSE(estimate.Announcement(0.001, At(4)));   // said already
    TTimeEstimate short_run(At(0));
    for (double t = 2; t <= 50; t += 4) {
        EXPECT_FALSE(short_run.Announcement(t / 50, At(t)));
    }
    TTimeEstimate long_run(At(0));
    EXPECT_EQ("This run will take about 5 minutes.", *long_run.Announcement(0.01, At(3)));
}

// Real progress curves (seconds, fraction) of tarvelin-cli on 6 threads:
// a search for the smallest n (power bsdt --power 0.5 100 15 50 10 0.6 70
// 50: n = 5, 10, 20, 15, 17, 16, each stage reporting its own fraction), and
// a simulation at one n (power bsdt --n 20 --runs 4000, the benchmark's
// case at four times its runs), every second report.
const std::vector<std::pair<double, double>> SearchCurve = {
    {0.10, 0.042}, {0.30, 0.130}, {0.51, 0.234}, {0.71, 0.336}, {0.91, 0.437},
    {1.11, 0.531}, {1.31, 0.628}, {1.51, 0.741}, {1.71, 0.843}, {1.91, 0.937},
    {2.05, 1.000}, {2.25, 0.092}, {2.45, 0.179}, {2.65, 0.262}, {2.85, 0.362},
    {3.05, 0.473}, {3.25, 0.570}, {3.46, 0.695}, {3.66, 0.841}, {3.86, 0.992},
    {3.97, 0.077}, {4.17, 0.230}, {4.37, 0.385}, {4.57, 0.540}, {4.77, 0.694},
    {4.97, 0.850}, {5.16, 1.000}, {5.37, 0.148}, {5.57, 0.290}, {5.77, 0.435},
    {5.97, 0.578}, {6.17, 0.718}, {6.37, 0.855}, {6.57, 0.998}, {6.68, 0.066},
    {6.88, 0.191}, {7.08, 0.303}, {7.28, 0.407}, {7.48, 0.522}, {7.68, 0.662},
    {7.88, 0.805}, {8.08, 0.941}, {8.29, 0.057}, {8.49, 0.194}, {8.69, 0.324},
    {8.89, 0.455}, {9.09, 0.574}, {9.29, 0.694}, {9.50, 0.828}, {9.70, 0.958},
    {9.77, 1.000},
};
const std::vector<std::pair<double, double>> OneNCurve = {
    {0.10, 0.011}, {0.30, 0.038}, {0.50, 0.069}, {0.70, 0.102}, {0.90, 0.137},
    {1.10, 0.176}, {1.30, 0.215}, {1.50, 0.253}, {1.70, 0.293}, {1.90, 0.333},
    {2.10, 0.375}, {2.30, 0.416}, {2.50, 0.457}, {2.70, 0.498}, {2.90, 0.539},
    {3.10, 0.581}, {3.30, 0.621}, {3.50, 0.659}, {3.70, 0.696}, {3.90, 0.735},
    {4.10, 0.775}, {4.30, 0.815}, {4.50, 0.855}, {4.70, 0.896}, {4.90, 0.937},
    {5.10, 0.979}, {5.21, 1.000},
};

// On the real curves, run at their own pace and slowed down (the same work
// on fewer cores: the search's 52 s), the estimate of the whole run, once
// it has seen what kind of run it is (the second stage of a search), stays
// within a factor of two of the real time, and an announcement says a time
// within a factor of two.
TEST(TimeEstimate, RealCurvesAreEstimatedWithinAFactorOfTwo) {
    const struct {
        const char* Name;
        const std::vector<std::pair<double, double>>* Curve;
        double Slower;
        bool Announced;
    } cases[] = {
        {"search", &SearchCurve, 1, false},    {"search", &SearchCurve, 5.3, true},
        {"one n", &OneNCurve, 1, false},        {"one n", &OneNCurve, 12, true},
        {"one n", &OneNCurve, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Slower) + " times slower");
        const double real = c.Curve->back().first * c.Slower;
        TTimeEstimate estimate(At(0));
        std::optional<std::string> announcement;
        double announced_at = 0;
        bool stage_seen = c.Curve != &SearchCurve;
        double last = 0;
        for (const auto& [seconds, fraction] : *c.Curve) {
            const double t = seconds * c.Slower;
            stage_seen = stage_seen || fraction < last;
            last = fraction;
            const std::optional<double> total = estimate.TotalSeconds(fraction, At(t));
            if (total && stage_seen) {
                EXPECT_LE(*total, 2 * real) << "at " << t << " s";
                EXPECT_GE(*total, real / 2) << "at " << t << " s";
            }
            if (!announcement && (announcement = estimate.Announcement(fraction, At(t))))
                announced_at = *estimate.TotalSeconds(fraction, At(t));
        }
        EXPECT_EQ(announcement.has_value(), c.Announced);
        if (announcement) {
            EXPECT_LE(announced_at, 2 * real) << *announcement;
            EXPECT_GE(announced_at, real / 2) << *announcement;
        }
    }
}

// The fraction by count recounted by cost: a part's share of the counts
// becomes its share of the cost.
TEST(TimeEstimate, FractionByCostWeighsThePartsByTheirCost) {
    const std::vector<double> counts = {100, 900}, costs = {900, 100};
    const std::vector<std::pair<double, double>> cases = {
        {0, 0}, {0.05, 0.45}, {0.1, 0.9}, {0.55, 0.95}, {1, 1}, {1.5, 1}};
    for (const auto& [by_count, by_cost] : cases)
        EXPECT_NEAR(FractionByCost(by_count, counts, costs), by_cost, 1e-12) << by_count;
}

// A real study of tarvelin-cli on 2 threads, its slowest conditions first
// (grid: bsdt n 20 with 200 runs of 10000 iterations, bayesian-deficit n 10
// with 1500, deficit n 10 with 30000, rsdt n 30 and udt n 20 with 200000
// each), its fraction by runs every second report: 5.4 s, which the fraction
// by runs announced as about 10 minutes. By cost, the estimate of the whole
// study stays within a factor of two of the real time from the sample on, at
// its pace and four times slower (a study of about 19 s).
TEST(TimeEstimate, AStudyIsEstimatedByTheCostOfItsConditions) {
    const std::vector<std::pair<double, double>> curve = {
        {0.10, 0.000044}, {0.30, 0.000164}, {0.50, 0.000285}, {0.70, 0.000408},
        {0.88, 0.000690}, {1.08, 0.001158}, {1.28, 0.001635}, {1.48, 0.002113},
        {1.68, 0.002590}, {1.89, 0.003062}, {2.09, 0.003530}, {2.26, 0.003938},
        {2.46, 0.009555}, {2.66, 0.016111}, {2.86, 0.022625}, {3.06, 0.029178},
        {3.26, 0.035712}, {3.46, 0.042307}, {3.66, 0.048946}, {3.87, 0.055520},
        {4.07, 0.062099}, {4.27, 0.068624}, {4.42, 0.073431}, {4.62, 0.271656},
        {4.82, 0.471656}, {4.99, 0.634378}, {5.19, 0.824816}, {5.38, 1.000000},
    };
    const auto condition = [](TPowerTest test, int n, std::int64_t runs, int iterations) {
        TStudyCondition c;
        c.Test = test;
        c.N = n;
        c.Runs = runs;
        c.Iterations = iterations;
        return c;
    };
    const std::vector<TStudyCondition> grid = {
        condition(TPowerTest::Bsdt, 20, 200, 10000),
        condition(TPowerTest::BayesianDeficit, 10, 1500, 10000),
        condition(TPowerTest::Deficit, 10, 30000, 10000),
        condition(TPowerTest::Rsdt, 30, 200000, 10000),
        condition(TPowerTest::Udt, 20, 200000, 10000),
    };
    std::vector<double> runs, costs;
    for (const TStudyCondition& c : grid) {
        runs.push_back(static_cast<double>(c.Runs));
        costs.push_back(static_cast<double>(c.Runs) * StudyRunCost(c));
    }
    for (const double slower : {1.0, 4.0}) {
        SCOPED_TRACE(slower);
        const double real = curve.back().first * slower;
        TTimeEstimate estimate(At(0));
        for (const auto& [seconds, fraction] : curve) {
            const double t = seconds * slower;
            const std::optional<double> total =
                estimate.TotalSeconds(FractionByCost(fraction, runs, costs), At(t));
            if (total) {
                EXPECT_LE(*total, 2 * real) << "at " << t << " s";
                EXPECT_GE(*total, real / 2) << "at " << t << " s";
            }
        }
    }
}

TEST(TimeEstimate, DurationsAsAPersonSaysThem) {
    const struct {
        double Seconds;
        const char* Text;
    } cases[] = {
        {0.2, "about 1 second"},     {4.3, "about 5 seconds"},    {42, "about 40 seconds"},
        {56, "about 1 minute"},      {89, "about 1 minute"},      {95, "about 2 minutes"},
        {12.4 * 60, "about 12 minutes"}, {2.6 * 3600, "about 2.5 hours"},
        {13.4 * 3600, "about 13 hours"}, {3.2 * 86400, "about 3 days"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Text, DurationText(c.Seconds)) << c.Seconds;
    }
}

} // namespace
