/*
 * Sets simulated powers against closed forms, then exercises the sample size search, the checks on
 * a problem and the parallel run counter. Small builders return a valid problem in raw units, a
 * test changes a few fields, and PowerAtN gives its power with a standard error. Simulated powers
 * are compared with theory within a statistical margin, while a change of thread count or a
 * repeated call must give equal values, because a run's random numbers depend on its index alone.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/power/analytic_power.h"
#include "analysis/power/sample_size_search.h"
#include "analysis/shared/parallel_runs.h"
#include "distrib/argument_checks.h"

namespace {

// One task with mean 100 and SD 15, the patient expected at 70, which is 2 SDs below. Alpha and
// the alternative stay at the problem's defaults.
TPowerProblem Deficit(TPowerTest test = TPowerTest::Deficit) {
    TPowerProblem p;
    p.Test = test;
    p.Means = {100};
    p.Sds = {15};
    p.Correlations = {1};
    p.Expected = {70};
    return p;
}

// Two tasks correlated 0.6, tested two-sided. The expected scores are raw, so 70 and 55 mean -2
// SDs on X and +0.5 SD on Y.
TPowerProblem Difference(TPowerTest test, double expected_x, double expected_y) {
    TPowerProblem p;
    p.Test = test;
    p.Alternative = TAlternative::TwoSided;
    p.Means = {100, 50};
    p.Sds = {15, 10};
    p.Correlations = {1, 0.6, 0.6, 1};
    p.Expected = {expected_x, expected_y};
    return p;
}

TEST(SimulatedPower, FrequentistAndBayesianDeficitPowerMeetTheClosedForm) {
    const double analytic = 0.5819579; // 70 against 100/15, n 16, less
    TPowerProblem p = Deficit();
    p.Simulate = true;
    p.Runs = 20000;
    p.Threads = 2;
    const TPowerEstimate frequentist = PowerAtN(p, 16, TRunContext{});
    EXPECT_EQ(frequentist.Runs, 20000);
    // With 20000 runs the standard error is about 0.0035, so the count may stray about 0.014 from
    // the closed form.
    EXPECT_NEAR(frequentist.Power, analytic, 4 * frequentist.PowerSe);
    EXPECT_NEAR(frequentist.PowerSe, std::sqrt(analytic * (1 - analytic) / 20000), 1e-4);

    // The Bayesian test on the same simulated samples: its p tends to the
    // frequentist p, so only runs with p close to alpha may decide
    // differently.
    p.Test = TPowerTest::BayesianDeficit;
    p.Runs = 2000;
    p.Iterations = 4000;
    const TPowerEstimate bayesian = PowerAtN(p, 16, TRunContext{});
    p.Test = TPowerTest::Deficit;
    const TPowerEstimate same_runs = PowerAtN(p, 16, TRunContext{});
    // Both counts use the same 2000 samples, so most of the sampling noise cancels and the bound
    // can be 0.012, a net 24 runs, where four standard errors would be about 0.044.
    EXPECT_NEAR(bayesian.Power, same_runs.Power, 0.012);
    EXPECT_NEAR(bayesian.Power, analytic, 4 * bayesian.PowerSe);
}

TEST(SimulatedPower, UnstandardizedDifferenceMeetsTheClosedForm) {
    TPowerProblem p = Difference(TPowerTest::Udt, 70, 55);
    p.Runs = 20000;
    p.Threads = 2;
    const TPowerEstimate analytic = PowerAtN(p, 12, TRunContext{});
    p.Simulate = true;
    const TPowerEstimate simulated = PowerAtN(p, 12, TRunContext{});
    EXPECT_NEAR(simulated.Power, analytic.Power, 4 * simulated.PowerSe);
}

TEST(SimulatedPower, SameDigitsForAnyNumberOfThreads) {
    TPowerProblem bsdt = Difference(TPowerTest::Bsdt, 70, 50);
    bsdt.Runs = 60;
    bsdt.Iterations = 500;
    TPowerProblem cov = Deficit(TPowerTest::DeficitCov);
    cov.Means = {100, 12};
    cov.Sds = {15, 3};
    cov.Correlations = {1, 0.5, 0.5, 1};
    cov.CovariateValues = {10};
    cov.Runs = 60;
    cov.Iterations = 500;
    for (TPowerProblem* p : {&bsdt, &cov}) {
        p->Threads = 1;
        const TPowerEstimate one = PowerAtN(*p, 15, TRunContext{});
        for (int threads : {2, 5}) {
            p->Threads = threads;
            const TPowerEstimate many = PowerAtN(*p, 15, TRunContext{});
            EXPECT_EQ(many.Power, one.Power) << PowerTestName(p->Test) << " -j " << threads;
        }
        // A power of 0 or 1 could agree for any thread count whatever the streams did, so the
        // equality above needs a value in between.
        EXPECT_GT(one.Power, 0);
        EXPECT_LT(one.Power, 1);
    }
}

TEST(SimulatedPower, DifferenceTestsHoldTheirSizeWithoutADifference) {
    // The patient 1.5 SD below on both tasks: no dissociation, so the
    // difference tests should reject about alpha of the time.
    for (TPowerTest test : {TPowerTest::Rsdt, TPowerTest::Bsdt}) {
        TPowerProblem p = Difference(test, 100 - 1.5 * 15, 50 - 1.5 * 10);
        p.Runs = test == TPowerTest::Rsdt ? 10000 : 1000;
        p.Iterations = 2000;
        p.Threads = 2;
        const TPowerEstimate size = PowerAtN(p, 20, TRunContext{});
        // For 1000 Bayesian runs the standard error at 0.05 is about 0.007, so 0.025 is roughly
        // three and a half of them; the 10000 runs of the other test leave far more room.
        EXPECT_NEAR(size.Power, 0.05, 0.025) << PowerTestName(test);
    }
}

TEST(SampleSizeSearch, FindsTheSmallestNOrSaysNoneReachesThePower) {
    TPowerProblem p = Deficit();
    const long double limit = LimitingPower(p); // Phi(z_0.05 + 2)
    EXPECT_NEAR(static_cast<double>(limit), 0.6387600, 1e-7);
    const TSampleSizeResult found = SmallestSampleSize(p, 0.6, TRunContext{});
    ASSERT_TRUE(found.Reached);
    EXPECT_GE(PowerAtN(p, found.N, TRunContext{}).Power, 0.6);
    // Reaching 0.6 at N shows a minimum only if N - 1 falls short.
    EXPECT_LT(PowerAtN(p, found.N - 1, TRunContext{}).Power, 0.6);
    bool tried_n = false;
    for (const TPowerEstimate& e : found.Tried)
        tried_n = tried_n || e.N == found.N;
    EXPECT_TRUE(tried_n);

    // 0.8 lies above the limit of 0.6388 that the power tends to, so the search must give up
    // before it tries any n.
    const TSampleSizeResult beyond = SmallestSampleSize(p, 0.8, TRunContext{});
    EXPECT_FALSE(beyond.Reached);
    EXPECT_TRUE(beyond.BeyondLimit);
    EXPECT_TRUE(beyond.Tried.empty());
    EXPECT_EQ(beyond.LimitingPower, limit);
}

TEST(SampleSizeSearch, SimulatedSearchUsesTheSameRunsAtEveryN) {
    TPowerProblem p = Difference(TPowerTest::Bsdt, 55, 50); // 3 SD apart on X
    p.Runs = 150;
    p.Iterations = 400;
    p.Threads = 2;
    const TSampleSizeResult found = SmallestSampleSize(p, 0.5, TRunContext{});
    ASSERT_TRUE(found.Reached);
    for (const TPowerEstimate& e : found.Tried) {
        // The bisection raises its lower end only on a failure, so a tried n below the answer must
        // have missed the target, even with simulated powers.
        if (e.N < found.N) {
            EXPECT_LT(e.Power, 0.5) << e.N;
        }
        if (e.N == found.N) {
            EXPECT_GE(e.Power, 0.5);
            // Repeating an n gives the same count: the streams depend on
            // the run only.
            EXPECT_EQ(PowerAtN(p, e.N, TRunContext{}).Power, e.Power);
        }
    }
}

// The search stepped by hand over a power that first reaches the target at
// a known n: the n's it asks for are the doubling from the smallest n, then
// the bisection between the last two, worked out here on paper; and it ends
// where it ends, however the powers before were counted.
TEST(SampleSizeSearch, StepsResumeFromThePowersTriedSoFar) {
    struct TCase {
        std::int32_t smallest, largest, first_reaching; // power 1 from first_reaching on, else 0
        std::vector<std::int32_t> tried;
        bool reached;
        std::int32_t n;
    };
    // For 99, doubling gets to 64 and the next step, 128, is cut to the largest n, 100. That one
    // succeeds, so the bisection runs between 64 and 100 with midpoints rounded down: 82, 91, 95,
    // 97 and 98 fall short, 99 reaches, and with 98 and 99 adjacent the search is over.
    const TCase cases[] = {
        {2, 10000, 37, {2, 4, 8, 16, 32, 64, 48, 40, 36, 38, 37}, true, 37},
        {3, 10000, 3, {3}, true, 3}, // the smallest n already reaches it
        {3, 10000, 7, {3, 6, 12, 9, 7}, true, 7},
        {2, 100, 99, {2, 4, 8, 16, 32, 64, 100, 82, 91, 95, 97, 98, 99}, true, 99},
        {2, 100, 101, {2, 4, 8, 16, 32, 64, 100}, false, 0}, // not up to the largest n
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.first_reaching);
        std::vector<TPowerEstimate> tried;
        for (;;) {
            const TSearchStep step = NextSearchStep(c.smallest, c.largest, 0.8, tried);
            if (step.Done) {
                EXPECT_EQ(step.Reached, c.reached);
                EXPECT_EQ(step.N, c.n);
                break;
            }
            // Ends the test before the expected list is read past its end, which also stops the
            // loop if the search keeps asking.
            ASSERT_LT(tried.size(), c.tried.size()) << "asks for n = " << step.N;
            EXPECT_EQ(step.N, c.tried[tried.size()]);
            TPowerEstimate e;
            e.N = step.N;
            e.Power = step.N >= c.first_reaching ? 1 : 0;
            tried.push_back(e);
        }
        EXPECT_EQ(tried.size(), c.tried.size());
        // Steps beyond the end, or an n the search would not try, are refused.
        tried.push_back(tried.back());
        EXPECT_THROW(NextSearchStep(c.smallest, c.largest, 0.8, tried), EArgumentError);
        tried.front().N += 1;
        EXPECT_THROW(NextSearchStep(c.smallest, c.largest, 0.8, tried), EArgumentError);
    }
}

TEST(PowerProblem, RefusesWithAMessageNamingTheCause) {
    struct TCase {
        const char* what;
        void (*change)(TPowerProblem&);
        const char* message_part;
    };
    const TCase cases[] = {
        {"alpha", [](TPowerProblem& p) { p.Alpha = 1; }, "Alpha"},
        {"covariate on a test without", [](TPowerProblem& p) { p.CovariateValues = {1}; },
         "takes no covariates"},
        {"covariate SD 0",
         [](TPowerProblem& p) {
             p.Test = TPowerTest::DeficitCov;
             p.Means = {100, 12};
             p.Sds = {15, 0};
             p.Correlations = {1, 0.5, 0.5, 1};
             p.CovariateValues = {10};
         },
         "covariate 1"},
        {"not positive definite",
         [](TPowerProblem& p) {
             p.Test = TPowerTest::DeficitCov;
             p.Means = {100, 12, 40};
             p.Sds = {15, 3, 10};
             // Each correlation is possible alone, but the three contradict each other: the
             // determinant is 1 + 2(0.9)(-0.9)(0.9) - 3(0.81) = -2.888, below zero.
             p.Correlations = {1, 0.9, -0.9, 0.9, 1, 0.9, -0.9, 0.9, 1};
             p.CovariateValues = {10, 40};
         },
         "not positive definite"},
        {"runs", [](TPowerProblem& p) { p.Runs = -5; }, "runs"},
        {"expected scores",
         [](TPowerProblem& p) {
             p.Expected = {70, 60};
         },
         "one expected"},
    };
    for (const TCase& c : cases) {
        TPowerProblem p = Deficit();
        c.change(p);
        try {
            CheckPowerProblem(p);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(ParallelRuns, CountsAndReportsTheLowestFailingRunForAnyThreads) {
    for (int threads : {1, 3, 8}) {
        // Starts below any valid fraction, so a callback that never ran cannot pass for finished
        // progress.
        double last_progress = -1;
        std::string last_phrase;
        const TRunContext context(
            [&](double fraction, const std::string& phrase) {
                last_progress = fraction;
                last_phrase = phrase;
            },
            {}, nullptr);
        // The indices are 0 to 1000, which holds 501 even numbers, and 1001 does not divide evenly
        // among 3 or 8 threads.
        const std::int64_t even = CountParallelRuns(
            1001, threads, [](std::int64_t i) { return i % 2 == 0; }, context, "counting");
        EXPECT_EQ(even, 501);
        EXPECT_EQ(last_progress, 1.0);
        EXPECT_EQ(last_phrase, "counting");
        try {
            (void)CountParallelRuns(
                500, threads,
                [](std::int64_t i) -> bool {
                    // With several threads run 300 may fail before run 37 has started, yet the
                    // error passed on must be that of 37, or the message would depend on timing.
                    if (i == 37 || i >= 300)
                        throw std::runtime_error(std::to_string(i));
                    return true;
                },
                TRunContext{}, "");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "37") << threads;
        }
    }
}

} // namespace
