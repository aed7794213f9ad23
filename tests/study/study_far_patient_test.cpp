// A simulated run whose patient lies far out never ends a study: the run of
// the 3-control deficit condition that once ended the study with a
// floating-point fault (seed 0, run 150116: a sample SD of 0.0156 and the
// patient 165.5 of them above the sample mean) has its interval, and a run
// without one is counted and reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/shared/run_share.h"
#include "analysis/study/simulation_study.h"
#include "catalogue/study_report.h"

namespace {

// A share that runs the one run `run` of every condition.
class TOneRunShare : public TRunShare {
public:
    explicit TOneRunShare(std::int64_t run) : run_(run) {}
    std::int64_t CountYes(const std::string&, std::int64_t,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        ADD_FAILURE() << "a study tallies its runs";
        return 0;
    }
    TRunTally Tally(const std::string&, std::int64_t runs,
                    const std::function<TRunTally(std::int64_t, std::int64_t)>& tally_runs) override {
        return tally_runs(run_, runs);
    }

private:
    std::int64_t run_;
};

TEST(StudyFarPatient, TheRunOnceFatalHasItsInterval) {
    TStudyCondition c;
    c.Test = TPowerTest::Deficit;
    c.N = 3;
    c.EffectX = 0;
    c.Runs = 150117;
    TOneRunShare share(150116);
    TRunContext context;
    context.SetShare(&share);
    const std::vector<TStudyConditionResult> results = RunSimulationStudy({c}, 0, 1, context);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Tally.Runs, 1);
    EXPECT_EQ(results[0].Tally.WithInterval, 1);
    EXPECT_EQ(results[0].RunsWithoutInterval, 0);
    // The patient's population z is 2.517 (99.41% below); the interval,
    // z from 26.3 to 317.9 (checked against mpmath's quadrature of the
    // non-central t), lies far above it.
    EXPECT_EQ(results[0].Tally.Covered, 0);
}

TEST(StudyFarPatient, RunsWithoutAnIntervalAreReported) {
    TStudyCondition c;
    c.Test = TPowerTest::Deficit;
    c.N = 3;
    c.Runs = 1000;
    TRunTally tally;
    tally.Runs = 1000;
    tally.WithInterval = 998;
    tally.Covered = 948;
    const std::vector<TStudyCondition> conditions = {c};
    const std::vector<TStudyConditionResult> results = {StudyResultOfTally(c, tally)};
    EXPECT_EQ(results[0].RunsWithoutInterval, 2);
    EXPECT_DOUBLE_EQ(results[0].Coverage, 948.0 / 998.0);
    TStudyReportInput input;
    input.Conditions = &conditions;
    input.Results = &results;
    std::string report;
    for (const std::string& line : StudyReportLines(input)) {
        report += line + "\n";
    }
    EXPECT_NE(report.find("Runs without an interval: 2 (the simulated patient lay beyond the "
                          "interval's reach"),
              std::string::npos)
        << report;
}

} // namespace
