// The simulation study checked against what is known independently: the
// closed-form power of the power entries (non-central t), alpha as the
// Type I error of the exact tests, the nominal coverage of the deficit
// test's interval, 1/2 as the mean of a p that is uniform under the null;
// and its bookkeeping: the streams' places, the exact sum of p, the same
// tallies for any number of threads and any split of the runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/shared/exact_fixed_sum.h"
#include "analysis/shared/run_share.h"
#include "analysis/study/simulation_study.h"
#include "analysis/study/study_run_streams.h"
#include "distrib/uniform_random_streams.h"
#include "tests/support/entry_run.h"

namespace {

TStudyCondition Deficit(std::int32_t n, double effect, TAlternative alternative,
                        std::int64_t runs) {
    TStudyCondition c;
    c.Test = TPowerTest::Deficit;
    c.N = n;
    c.EffectX = effect;
    c.Alternative = alternative;
    c.Runs = runs;
    return c;
}

TStudyCondition Difference(TPowerTest test, std::int32_t n, double r, double x, double y,
                           TAlternative alternative, std::int64_t runs) {
    TStudyCondition c;
    c.Test = test;
    c.N = n;
    c.Correlation = r;
    c.EffectX = x;
    c.EffectY = y;
    c.Alternative = alternative;
    c.Runs = runs;
    return c;
}

// The power entry's closed-form power for the condition, in SD units.
double ClosedFormPower(const TStudyCondition& c) {
    TEntryRun run;
    const char* alternative = AlternativeName(c.Alternative);
    if (c.Test == TPowerTest::Deficit) {
        run.Entry = "power-deficit";
        run.Fields = {{"PopulationMean", "0"},
                      {"PopulationSd", "1"},
                      {"ExpectedScore", std::to_string(c.EffectX)}};
        run.Options = {{"test", "deficit"}};
    } else {
        run.Entry = "power-difference";
        run.Fields = {{"PopulationMeanX", "0"},
                      {"PopulationSdX", "1"},
                      {"PopulationMeanY", "0"},
                      {"PopulationSdY", "1"},
                      {"PopulationR", std::to_string(c.Correlation)},
                      {"ExpectedX", std::to_string(c.EffectX)},
                      {"ExpectedY", std::to_string(c.EffectY)}};
        run.Options = {{"test", "udt"}};
    }
    run.Options["n"] = std::to_string(c.N);
    run.Options["alternative"] = alternative;
    run.Options["alpha"] = std::to_string(c.Alpha);
    const TAnalysisOutcome outcome = RunEntry(run);
    EXPECT_EQ(outcome.Status, TOutcomeStatus::Done) << outcome.Message;
    const TResultValue* power = FindResult(outcome.Values, "Power");
    return power == nullptr ? -1 : power->Number;
}

TStudyConditionResult Simulate(const TStudyCondition& c, int threads = 4) {
    return RunSimulationStudy({c}, 0, threads, TRunContext()).front();
}

// The closed-form tests' rejection rates agree with their closed-form
// power within 4 Monte Carlo standard errors, under the null (the Type I
// error) and away from it, for each alternative.
TEST(SimulationStudy, ClosedFormTestsRejectAtTheirClosedFormPower) {
    const std::vector<TStudyCondition> conditions = {
        Deficit(10, -1.5, TAlternative::Less, 4000),
        Deficit(25, -1, TAlternative::TwoSided, 4000),
        Deficit(6, 0.8, TAlternative::Greater, 4000),
        Deficit(12, 0, TAlternative::Less, 4000),
        Difference(TPowerTest::Udt, 15, 0.5, -2, 0, TAlternative::TwoSided, 4000),
        Difference(TPowerTest::Udt, 30, -0.3, 0.5, -0.5, TAlternative::Greater, 4000),
        Difference(TPowerTest::Udt, 8, 0.7, -1, -1, TAlternative::TwoSided, 4000),
    };
    for (const TStudyCondition& c : conditions) {
        SCOPED_TRACE(std::string(PowerTestName(c.Test)) + " n = " + std::to_string(c.N) +
                     " effects " + std::to_string(c.EffectX) + ", " + std::to_string(c.EffectY));
        const double power = ClosedFormPower(c);
        const TStudyConditionResult r = Simulate(c);
        EXPECT_EQ(r.Tally.Runs, c.Runs);
        const double se = std::sqrt(power * (1 - power) / static_cast<double>(c.Runs));
        EXPECT_NEAR(r.RejectionRate, power, 4 * se);
        EXPECT_EQ(r.NullHolds, StudyNullHolds(c));
    }
}

// Where the null hypothesis holds the rejection rate is the Type I error:
// alpha for the exact tests, and close to it for the revised standardized
// difference test; the mean p of an exact test, uniform under the null,
// is 1/2 within 4 standard errors (sqrt(1/12/runs)).
TEST(SimulationStudy, TypeOneErrorIsAlphaAndMeanPIsAHalfUnderTheNull) {
    std::vector<TStudyCondition> conditions = {
        Deficit(10, 0, TAlternative::Less, 6000),
        Deficit(40, 0, TAlternative::TwoSided, 6000),
        Difference(TPowerTest::Udt, 12, 0.6, 0, 0, TAlternative::TwoSided, 6000),
        Difference(TPowerTest::Rsdt, 20, 0.5, 0, 0, TAlternative::TwoSided, 6000),
    };
    conditions[1].Alpha = 0.1;
    for (const TStudyCondition& c : conditions) {
        SCOPED_TRACE(std::string(PowerTestName(c.Test)) + " n = " + std::to_string(c.N));
        const TStudyConditionResult r = Simulate(c);
        ASSERT_TRUE(r.NullHolds);
        const double runs = static_cast<double>(c.Runs);
        EXPECT_NEAR(r.RejectionRate, c.Alpha, 4 * std::sqrt(c.Alpha * (1 - c.Alpha) / runs));
        if (c.Test != TPowerTest::Rsdt) {
            EXPECT_NEAR(r.MeanP, 0.5, 4 * std::sqrt(1.0 / 12 / runs));
        }
    }
}

// The frequentist deficit test's interval on the percentage below the
// patient covers the true percentage at its level, near the mean and far
// out, at two levels; the tests without such an interval have none.
TEST(SimulationStudy, DeficitIntervalCoversAtItsLevel) {
    std::vector<TStudyCondition> conditions = {
        Deficit(10, 0, TAlternative::Less, 3000),
        Deficit(20, -2, TAlternative::TwoSided, 3000),
        Deficit(5, -1, TAlternative::Greater, 3000),
    };
    conditions[1].Confidence = 0.9;
    for (const TStudyCondition& c : conditions) {
        SCOPED_TRACE("n = " + std::to_string(c.N) + " effect " + std::to_string(c.EffectX));
        const TStudyConditionResult r = Simulate(c);
        ASSERT_TRUE(r.HasInterval);
        EXPECT_EQ(r.Tally.WithInterval, c.Runs);
        const double level = c.Confidence;
        EXPECT_NEAR(r.Coverage, level,
                    4 * std::sqrt(level * (1 - level) / static_cast<double>(c.Runs)));
    }
    const TStudyConditionResult rsdt =
        Simulate(Difference(TPowerTest::Rsdt, 10, 0.5, -1, 0, TAlternative::TwoSided, 50));
    EXPECT_FALSE(rsdt.HasInterval);
    EXPECT_EQ(rsdt.Tally.WithInterval, 0);
}

// A share that splits each condition's runs into `count` shards and adds
// their tallies, as the shards' part files and their merge do.
class TSplitShare : public TRunShare {
public:
    explicit TSplitShare(std::int64_t count) : count_(count) {}
    std::int64_t CountYes(const std::string&, std::int64_t,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        ADD_FAILURE() << "a study tallies its runs";
        return 0;
    }
    TRunTally
    Tally(const std::string&, std::int64_t,
          const std::function<TRunTally(std::int64_t, std::int64_t)>& tally_runs) override {
        TRunTally sum;
        for (std::int64_t shard = count_ - 1; shard >= 0; --shard) {
            sum.Add(tally_runs(shard, count_));
        }
        return sum;
    }

private:
    std::int64_t count_;
};

// Every tally, the exact sum of p included, is the same bits for any
// number of threads and any split of the runs between processes.
TEST(SimulationStudy, TalliesDoNotDependOnThreadsOrShards) {
    TStudyCondition bayesian = Deficit(8, -1, TAlternative::Less, 37);
    bayesian.Test = TPowerTest::BayesianDeficit;
    bayesian.Iterations = 500;
    TStudyCondition bsdt =
        Difference(TPowerTest::Bsdt, 10, 0.4, -1.5, 0, TAlternative::TwoSided, 23);
    bsdt.Iterations = 300;
    const std::vector<TStudyCondition> conditions = {
        Deficit(9, -1, TAlternative::Less, 301), bayesian, bsdt,
        Difference(TPowerTest::Rsdt, 14, 0.5, -1, 0.5, TAlternative::Less, 250)};
    const auto reference = RunSimulationStudy(conditions, 3, 1, TRunContext());
    for (const int threads : {2, 5}) {
        const auto other = RunSimulationStudy(conditions, 3, threads, TRunContext());
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            EXPECT_TRUE(other[i].Tally == reference[i].Tally) << threads << " threads, " << i;
        }
    }
    for (const std::int64_t shards : {2, 7, 400}) {
        TSplitShare share(shards);
        TRunContext context;
        context.SetShare(&share);
        const auto split = RunSimulationStudy(conditions, 3, 3, context);
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            EXPECT_TRUE(split[i].Tally == reference[i].Tally) << shards << " shards, " << i;
            EXPECT_EQ(split[i].MeanP, reference[i].MeanP);
        }
    }
    // Another seed draws other runs.
    const auto seeded = RunSimulationStudy(conditions, 4, 2, TRunContext());
    EXPECT_FALSE(seeded[0].Tally.PSum == reference[0].Tally.PSum);
}

// The progress covers every condition's runs in turn, never going back,
// and ends at 1; a cancelled context stops the study.
TEST(SimulationStudy, ReportsProgressAndStopsWhenCancelled) {
    const std::vector<TStudyCondition> conditions = {
        Deficit(8, 0, TAlternative::Less, 300),
        Difference(TPowerTest::Rsdt, 10, 0.5, -1, 0, TAlternative::TwoSided, 900)};
    std::vector<double> fractions;
    std::vector<std::string> phrases;
    const TRunContext context(
        [&](double fraction, const std::string& phrase) {
            fractions.push_back(fraction);
            phrases.push_back(phrase);
        },
        nullptr, nullptr);
    (void)RunSimulationStudy(conditions, 0, 2, context);
    ASSERT_FALSE(fractions.empty());
    for (std::size_t i = 1; i < fractions.size(); ++i) {
        EXPECT_LE(fractions[i - 1], fractions[i]);
    }
    EXPECT_EQ(fractions.back(), 1);
    bool second = false;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (phrases[i] == "condition 2 of 2") {
            second = true;
            EXPECT_GE(fractions[i], 0.25); // the first condition's 300 of 1200 runs
        }
    }
    EXPECT_TRUE(second);

    const std::atomic<bool> cancel{true};
    const TRunContext cancelled(nullptr, nullptr, &cancel);
    EXPECT_THROW((void)RunSimulationStudy(conditions, 0, 2, cancelled), ERunCancelled);
}

// Each part starts where the layout puts it, found by stepping the
// generator draw by draw from its fixed start (an independent route to the
// same place), and neighbouring conditions, runs and seeds differ.
TEST(SimulationStudy, RunStreamsStartWhereTheLayoutSays) {
    struct TCase {
        std::uint32_t Seed, Condition;
        std::uint64_t Run;
        int Part;
    };
    for (const TCase& c : std::vector<TCase>{{0, 0, 0, 0},
                                             {0, 0, 0, 1},
                                             {0, 0, 1, 0},
                                             {0, 1, 0, 0},
                                             {1, 0, 0, 0},
                                             {62, 1023, 999999, 1},
                                             {5, 17, 4242, 1}}) {
        const std::uint64_t offset =
            std::uint64_t{c.Seed} * (std::uint64_t{1} << 55) +
            ((std::uint64_t{c.Condition} * (std::uint64_t{1} << 20) + c.Run) * 2 +
             static_cast<std::uint64_t>(c.Part)) *
                (std::uint64_t{1} << 24);
        EXPECT_TRUE(StudyRunStream(c.Seed, c.Condition, c.Run, c.Part) ==
                    AdvanceUniformState(UniformStartState, offset))
            << c.Seed << " " << c.Condition << " " << c.Run << " " << c.Part;
    }
    // The first part starts at the fixed start, and 2^24 draws after it the
    // second: stepping one draw at a time from the start reaches it.
    EXPECT_TRUE(StudyRunStream(0, 0, 0, 0) == UniformStartState);
    Seed_1 = Seed_1_start;
    Seed_2 = Seed_2_start;
    for (std::uint64_t i = 0; i < StudyPartDraws; ++i) {
        (void)Uniform_random();
    }
    const TUniformState stepped{Seed_1, Seed_2};
    EXPECT_TRUE(StudyRunStream(0, 0, 0, 1) == stepped);
}

// The sum of p does not depend on the order of its terms, its mean is
// within half a unit of 2^-62 of the exact mean, and its hexadecimal text
// reads back; a carry into the high word is kept.
TEST(SimulationStudy, ExactFixedSumIsOrderFreeAndReadsBack) {
    std::vector<long double> terms;
    for (int i = 0; i < 1000; ++i) {
        terms.push_back(std::fmod(0.6180339887498949L * (i + 1), 1.0L));
    }
    terms.push_back(1);
    terms.push_back(0);
    TExactFixedSum forward, backward;
    long double exact = 0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        forward.Add(terms[i]);
        backward.Add(terms[terms.size() - 1 - i]);
        exact += terms[i];
    }
    EXPECT_TRUE(forward == backward);
    const auto count = static_cast<std::int64_t>(terms.size());
    EXPECT_NEAR(static_cast<double>(forward.Mean(count)), static_cast<double>(exact / count),
                1e-15);
    TExactFixedSum read;
    ASSERT_TRUE(TExactFixedSum::FromHex(forward.Hex(), read));
    EXPECT_TRUE(read == forward);
    EXPECT_FALSE(TExactFixedSum::FromHex("12", read));
    EXPECT_FALSE(TExactFixedSum::FromHex(std::string(31, '0') + "g", read));

    TExactFixedSum ones;
    for (int i = 0; i < 8; ++i) {
        ones.Add(1.0L); // 8 * 2^62 = 2^65: a carry into the high word
    }
    EXPECT_EQ(ones.High(), 2U);
    EXPECT_EQ(ones.Low(), 0U);
    EXPECT_EQ(ones.Value(), 8.0L);
}

} // namespace
