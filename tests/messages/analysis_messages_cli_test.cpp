// The analyses' messages through the command line: cases once ended by the
// distribution library's own words are computed where they can be and
// refused in the analysis's terms where they cannot; a correlation of
// exactly 1 is named for what it is; the early refusal of a simulation that
// would fail after it started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_fixture.h"

namespace {

class AnalysisMessages : public TCliFixture {};

struct TCase {
    const char* What;
    const char* Args;
    int Status;
    const char* Says;    // in standard output when it is computed, else in the error
    const char* NotSaid; // nowhere in the error ("" for none)
};

TEST_F(AnalysisMessages, ComputedOrRefusedInTheUsersTerms) {
    File("one.csv", "a,b\n1,1\n1,1\n");
    File("near.csv", "a,b\n1,0.9999999999\n0.9999999999,1\n");
    File("three.csv", "y,x,z\n1,.5,.5\n.5,1,1\n.5,1,1\n");
    File("controls.csv", "a,b,c\n1,2,3\n2,1,1\n3,5,2\n4,3,3\n");
    const TCase cases[] = {
        // The Bayesian test's draws beyond 2^16 SDs count as 0 or 1.
        {"dissociation at r near 1", "dissociation 100 15 50 10 0.9999999999 20 70 50", 0,
         "BAYESIAN TEST (BSDT)", ""},
        // Once refused with the library's words; the worksheet's BSDT now
        // counts the draws far out as 0 or 1.
        {"worksheet case at r 0.9999", "dissociation 0 000001 999999 999999 0.9999 5 1387 -0", 0,
         "BAYESIAN TEST (BSDT)", ""},
        {"profile far out", "profile-distance 1e10 3 20", 2,
         "too far from the controls' mean for the median estimate", "incomplete gamma"},
        {"profile task far out",
         "profile --task 50 10 5e5 --task 50 10 38 --correlations near.csv 20", 2,
         "too far from the controls' mean", "incomplete gamma"},
        {"power at a tiny alpha", "power deficit --power 0.63 --alpha 1e-300 100 15 70", 0,
         "No number of controls reaches a power of 0.63", ""},
        {"simulation at r near 1",
         "power-difference --test bsdt --n 20 100 15 50 10 0.9999999999 70 50", 2,
         "The tasks' correlation lies too near 1 for the simulation", "covariates"},
        {"profile tasks identical",
         "profile --task 50 10 35 --task 50 10 38 --correlations one.csv 20", 2,
         "is 1: for the controls the two are one task", "must lie between"},
        {"battery tests identical", "battery --correlations one.csv 5", 2,
         "the two are one test", "must lie between"},
        {"regression criterion predicted exactly",
         "regression --predictor 50 10 55 --correlations one.csv 53 10.5 30 40", 2,
         "predicts the criterion without error", "must lie between"},
        {"regression predictors identical",
         "regression --predictor 50 10 55 --predictor 5 1 5 --correlations three.csv 53 10.5 "
         "30 40",
         2, "the two are one predictor", "must lie between"},
        // Too few controls for the tasks is the profile's own refusal, not
        // a count of covariates.
        {"profile controls too few",
         "profile --controls controls.csv --task-column a 1 --task-column b 2 --task-column c 3 "
         "--task-column a 1",
         2, "", "covariate"},
    };
    for (const TCase& c : cases) {
        const TCliRun run = Cli(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.What << ": " << run.Err;
        const std::string& where = c.Status == 0 ? run.Out : run.Err;
        EXPECT_NE(where.find(c.Says), std::string::npos) << c.What << ": " << where;
        if (*c.NotSaid != '\0') {
            EXPECT_EQ(run.Err.find(c.NotSaid), std::string::npos) << c.What << ": " << run.Err;
        }
        EXPECT_EQ(run.Err.find("2147483647"), std::string::npos) << c.What << ": " << run.Err;
    }
}

} // namespace
