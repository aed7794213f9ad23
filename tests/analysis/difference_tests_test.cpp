/*
 * Checks the revised standardized difference test against worked values, its symmetry in the two
 * tasks and extreme inputs, then the rule that turns deficits and p values into a dissociation
 * class. The two parts are tested apart: the classification table supplies its p values directly
 * instead of computing them.
 */
#include "analysis/classify_dissociation.h"
#include "analysis/revised_standardized_difference.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(RevisedDifferenceTest, WorkedValuesAndTheirMirror) {
    // z scores -2 and 0.
    const TRsdtResult r = RevisedDifferenceTest(70, 50, 100, 15, 50, 10, 20, 0.5);
    EXPECT_NEAR(static_cast<double>(r.Psi), 1.869, 5e-4);
    EXPECT_NEAR(static_cast<double>(r.PTwoTailed), 0.07706, 5e-6);

    // Exchanging the tasks must change nothing, not even the last bit, so Psi carries no sign for
    // the direction of the difference.
    const TRsdtResult m = RevisedDifferenceTest(50, 70, 50, 10, 100, 15, 20, 0.5);
    EXPECT_EQ(m.Psi, r.Psi);
    EXPECT_EQ(m.PTwoTailed, r.PTwoTailed);
}

TEST(RevisedDifferenceTest, EqualStandardizedScoresGiveZero) {
    // Both z scores are -1: (85 - 100) / 15 and (40 - 50) / 10.
    const TRsdtResult r = RevisedDifferenceTest(85, 40, 100, 15, 50, 10, 20, 0.5);
    EXPECT_EQ(r.Psi, 0.0L);
    EXPECT_EQ(r.PTwoTailed, 1.0L);
}

TEST(RevisedDifferenceTest, ExtremeCorrelationsAndSamplesStayFinite) {
    struct Case {
        double r, n;
    } cases[] = {{0.9999, 20}, {-0.9999, 20}, {0.5, 3}, {0.5, 999999}, {0.0, 3}};
    for (const auto& c : cases) {
        const TRsdtResult res = RevisedDifferenceTest(70, 50, 100, 15, 50, 10, c.n, c.r);
        EXPECT_TRUE(std::isfinite(static_cast<double>(res.Psi))) << c.r << " " << c.n;
        EXPECT_GE(res.Psi, 0.0L);
        EXPECT_GE(res.PTwoTailed, 0.0L);
        EXPECT_LE(res.PTwoTailed, 1.0L);
    }
}

// Two deficits can give a strong dissociation, one a classical, none neither. The Bayesian p must
// be below 0.05, and under coCombined the RSDT p too. In the equality row the type matters: the
// double nearest 0.05 lies slightly above 0.05L, so a double limit would count that row as
// significant.
TEST(ClassifyDissociation, CriteriaTable) {
    struct Case {
        TCriteriaOption option;
        bool dx, dy;
        double bsdt_p;
        long double rsdt_p;
        TDissociationClass expected;
    } cases[] = {
        {coBayesian, true, true, 0.01, 0.06L, dcStrong}, // RSDT ignored
        {coCombined, true, true, 0.01, 0.06L, dcNone},
        {coCombined, true, true, 0.01, 0.01L, dcStrong},
        {coBayesian, true, false, 0.01, 0.9L, dcClassical},
        {coBayesian, false, true, 0.01, 0.9L, dcClassical},
        {coCombined, false, true, 0.01, 0.04L, dcClassical},
        {coCombined, true, false, 0.01, 0.05L, dcNone}, // equality is not significant
        {coBayesian, true, false, 0.05, 0.0L, dcNone},
        {coBayesian, true, true, 0.2, 0.0L, dcNone},
        {coBayesian, false, false, 0.0001, 0.0001L, dcNone},
        {coCombined, false, false, 0.0001, 0.0001L, dcNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyDissociation(c.option, c.dx, c.dy, c.bsdt_p, c.rsdt_p), c.expected)
            << "option " << c.option << " dx " << c.dx << " dy " << c.dy << " bsdt " << c.bsdt_p
            << " rsdt " << static_cast<double>(c.rsdt_p);
    }
}

} // namespace
