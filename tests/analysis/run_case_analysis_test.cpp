/*
 * Checks the case analysis as a whole: inputs go through RunCaseAnalysis, and the tests examine
 * the z scores, deficit tests, BSDT, RSDT and classification that come back. The fixture's context
 * gathers warnings through a callback, while the helper for extreme inputs runs with a default
 * context. Depending on the test, results are held to known values, to identical bits or to the
 * ranges they must keep. The last test starts from field texts, so the worksheet's checks and the
 * conversion to inputs take part too, and it compares refusals word for word.
 */
#include "analysis/run_case_analysis.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_fixture.h"

#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "input_checks/field_checks.h"

namespace {

// Stricter than ==, as 0.0 and -0.0 count as different. A caller with an extended value passes 10
// as the size, because the padding bytes after the number may differ between equal values.
template <typename T> bool SameBits(const T& a, const T& b, std::size_t size = sizeof(T)) {
    return std::memcmp(&a, &b, size) == 0;
}

// Every extended field compared on its 10 significant bytes (the rest is padding).
bool SameDeficit(const TDeficitResult& a, const TDeficitResult& b) {
    return SameBits(a.T, b.T, 10) && SameBits(a.POneTailed, b.POneTailed, 10) &&
           SameBits(a.PercentBelow, b.PercentBelow, 10) &&
           SameBits(a.PercentLower, b.PercentLower, 10) &&
           SameBits(a.PercentUpper, b.PercentUpper, 10) && a.MeetsDeficit == b.MeetsDeficit;
}

bool SameBsdt(const TBsdtResult& a, const TBsdtResult& b) {
    // Only the estimate is extended and needs the shorter size; the p value and the limits are
    // doubles, compared over their full size.
    return SameBits(a.PercentEstimate, b.PercentEstimate, 10) && SameBits(a.PValue, b.PValue) &&
           SameBits(a.PercentLower, b.PercentLower) && SameBits(a.PercentUpper, b.PercentUpper);
}

// Warnings of the interval search are collected by the run's context.
class RunCaseAnalysisTest : public ::testing::Test {
protected:
    std::vector<std::string> warnings_;
    // The callback holds the fixture's address and appends to its warnings_. GoogleTest builds a
    // new fixture for each test, so every test starts with an empty list.
    const TRunContext context_{
        {}, [this](const std::string& text) { warnings_.push_back(text); }, nullptr};
};

TEST_F(RunCaseAnalysisTest, WorkedExampleUnderBothCriteria) {
    const TCaseResults bayes =
        RunCaseAnalysis(Case(100, 15, 50, 10, 0.5, 20, 70, 50, coBayesian), context_);
    const TCaseResults combined =
        RunCaseAnalysis(Case(100, 15, 50, 10, 0.5, 20, 70, 50, coCombined), context_);

    // Exact equality is sound here: (70 - 100) / 15 is -2 and (50 - 50) / 10 is 0, both without
    // rounding.
    EXPECT_EQ(bayes.ZX, -2.0);
    EXPECT_EQ(bayes.ZY, 0.0);
    // The deficit test allows for the size of the control sample: -2 / sqrt(21 / 20) = -1.952, a
    // little nearer to 0 than the z score.
    EXPECT_NEAR(static_cast<double>(bayes.DeficitX.T), -1.952, 5e-4);
    EXPECT_TRUE(bayes.DeficitX.MeetsDeficit);
    EXPECT_FALSE(bayes.DeficitY.MeetsDeficit);
    // A patient at the control mean has t = 0, with half the control population below.
    EXPECT_NEAR(static_cast<double>(bayes.DeficitY.PercentBelow), 50, 1e-9);
    EXPECT_LT(bayes.DeficitX.PercentLower, bayes.DeficitX.PercentBelow);
    EXPECT_GT(bayes.DeficitX.PercentUpper, bayes.DeficitX.PercentBelow);
    EXPECT_NEAR(bayes.Bsdt.PValue, 0.064, 0.001);
    // X meets the deficit criterion and Y does not, yet no dissociation is reported, because the
    // difference between the tasks, with p about 0.064, must be significant as well.
    EXPECT_EQ(bayes.Classification, dcNone); // BSDT not significant

    // The RSDT is computed under the combined criteria only.
    EXPECT_EQ(bayes.Rsdt.Psi, 0.0L);
    EXPECT_EQ(bayes.Rsdt.PTwoTailed, 0.0L);
    EXPECT_NEAR(static_cast<double>(combined.Rsdt.Psi), 1.869, 5e-4);
    EXPECT_NEAR(static_cast<double>(combined.Rsdt.PTwoTailed), 0.07706, 5e-6);

    // Changing the criteria changes nothing else.
    EXPECT_TRUE(SameDeficit(bayes.DeficitX, combined.DeficitX));
    EXPECT_TRUE(SameDeficit(bayes.DeficitY, combined.DeficitY));
    EXPECT_TRUE(SameBsdt(bayes.Bsdt, combined.Bsdt));
    EXPECT_TRUE(SameBits(bayes.ZX, combined.ZX));
    EXPECT_TRUE(SameBits(bayes.ZY, combined.ZY));
    // The list covers both runs above, so neither may have raised a warning.
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(RunCaseAnalysisTest, TwoRunsAreBitIdentical) {
    // The z scores are -3 and -0.3. The combined criteria are chosen because the RSDT is computed
    // only under them; otherwise its comparison below would set zero against zero.
    const TCaseInputs inputs = Case(100, 15, 50, 10, 0.5, 20, 55, 47, coCombined);
    const TCaseResults a = RunCaseAnalysis(inputs, context_);
    const TCaseResults b = RunCaseAnalysis(inputs, context_);
    EXPECT_TRUE(SameDeficit(a.DeficitX, b.DeficitX));
    EXPECT_TRUE(SameDeficit(a.DeficitY, b.DeficitY));
    EXPECT_TRUE(SameBsdt(a.Bsdt, b.Bsdt));
    EXPECT_TRUE(SameBits(a.Rsdt.Psi, b.Rsdt.Psi, 10));
    EXPECT_TRUE(SameBits(a.Rsdt.PTwoTailed, b.Rsdt.PTwoTailed, 10));
    EXPECT_EQ(a.Classification, b.Classification);
}

TEST_F(RunCaseAnalysisTest, Classifications) {
    // The z scores behind the rows tell the cases apart. Deficits at -6 and -2 are far enough
    // apart for a strong dissociation, those at -2.4 and -2.3 are not. Scores of 6 and 1 differ
    // widely too, but lie above the means and so are no deficits.
    struct Row {
        const char* name;
        TCaseInputs inputs;
        TDissociationClass expected;
    } rows[] = {
        {"at both means", Case(100, 15, 50, 10, 0.5, 20, 100, 50), dcNone},
        {"deficit on X only", Case(100, 15, 50, 10, 0.5, 20, 40, 55), dcClassical},
        {"deficit on X, far above on Y", Case(100, 15, 50, 10, 0.5, 20, 65, 85), dcClassical},
        {"deficits on both, far apart", Case(100, 15, 50, 10, 0.5, 20, 10, 30), dcStrong},
        {"deficits on both, close", Case(100, 15, 50, 10, 0.5, 20, 64, 27), dcNone},
        {"far above on both", Case(100, 15, 50, 10, 0.5, 20, 190, 60), dcNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (TCriteriaOption option : {coBayesian, coCombined}) {
            // The row is copied so that its inputs stay as listed while the option changes; both
            // criteria must lead to the same class.
            TCaseInputs inputs = row.inputs;
            inputs.Option = option;
            EXPECT_EQ(RunCaseAnalysis(inputs, context_).Classification, row.expected) << option;
        }
    }
}

// Inputs that pass the worksheet's checks (six characters a field) but lie at
// its extremes must end in finite, ordered results or in a clear error.
void ExpectFiniteResultsOrAClearError(TCaseInputs inputs) {
    // Both options are run because the combined one adds the RSDT, which could fail on inputs that
    // the other carries through.
    for (TCriteriaOption option : {coBayesian, coCombined}) {
        SCOPED_TRACE(::testing::Message() << "option " << option);
        inputs.Option = option;
        try {
            const TCaseResults r = RunCaseAnalysis(inputs, TRunContext{});
            // Widening a double to long double is exact, so a single loop can test the fields of
            // both types for infinity and NaN.
            const long double values[] = {r.ZX,
                                          r.ZY,
                                          r.DeficitX.T,
                                          r.DeficitX.POneTailed,
                                          r.DeficitX.PercentBelow,
                                          r.DeficitX.PercentLower,
                                          r.DeficitX.PercentUpper,
                                          r.DeficitY.T,
                                          r.DeficitY.POneTailed,
                                          r.DeficitY.PercentBelow,
                                          r.DeficitY.PercentLower,
                                          r.DeficitY.PercentUpper,
                                          r.Bsdt.PercentEstimate,
                                          r.Bsdt.PValue,
                                          r.Bsdt.PercentLower,
                                          r.Bsdt.PercentUpper,
                                          r.Rsdt.Psi,
                                          r.Rsdt.PTwoTailed};
            for (long double v : values) {
                EXPECT_TRUE(std::isfinite(v));
            }
            for (const TDeficitResult* d : {&r.DeficitX, &r.DeficitY}) {
                EXPECT_GE(d->POneTailed, 0);
                // The one-tailed p belongs to the tail on the patient's side, so it cannot pass
                // one half, whether the score lies below or above the mean.
                EXPECT_LE(d->POneTailed, 0.5L);
                EXPECT_LE(d->PercentLower, d->PercentUpper);
                EXPECT_GE(d->PercentLower, 0);
                EXPECT_LE(d->PercentUpper, 100);
            }
            EXPECT_GE(r.Bsdt.PercentEstimate, 0);
            // The estimate is for the smaller tail and stops at 50, but its interval may reach
            // beyond that; hence only the order of the limits is checked.
            EXPECT_LE(r.Bsdt.PercentEstimate, 50);
            EXPECT_LE(r.Bsdt.PercentLower, r.Bsdt.PercentUpper);
            // Under the Bayesian option the RSDT fields are zero and meet these bounds trivially.
            EXPECT_GE(r.Rsdt.PTwoTailed, 0);
            EXPECT_LE(r.Rsdt.PTwoTailed, 1);
        } catch (const EArgumentError& e) {
            // A refusal is an accepted outcome as long as it carries a message. An exception of an
            // unrelated type is not caught here and makes GoogleTest fail the test.
            EXPECT_STRNE(e.what(), "");
        } catch (const EMathError& e) {
            EXPECT_STRNE(e.what(), "");
        }
    }
}

TEST_F(RunCaseAnalysisTest, ExtremeInputsEndInFiniteResultsOrAClearError) {
    // The rows strain different steps: the first has a z score near 1e10 on X, the huge SDs press
    // z to about -0.1, and equal z scores of -1 leave no difference to test. The last two put the
    // patient 200 SDs from the mean on X, so that every value in the BSDT's sample falls on the
    // same side.
    struct Row {
        const char* name;
        TCaseInputs inputs;
    } rows[] = {
        {"tiny SDs, extreme scores", Case(100, 0.0001, 50, 0.0001, 0.5, 20, 999999, -99999)},
        {"tiny SDs, high correlation", Case(100, 0.00001, 50, 0.00001, 0.9999, 20, 100, 50)},
        {"huge SDs, smallest sample", Case(100, 999999, 50, 999999, 0.5, 3, -99999, 50)},
        {"smallest sample", Case(100, 15, 50, 10, 0.5, 3, 70, 50)},
        {"largest sample", Case(100, 15, 50, 10, 0.5, 999999, 70, 50)},
        {"correlation 0.9999", Case(100, 15, 50, 10, 0.9999, 20, 70, 50)},
        {"correlation -0.9999", Case(100, 15, 50, 10, -0.9999, 20, 70, 50)},
        {"at both means", Case(100, 15, 50, 10, 0.5, 20, 100, 50)},
        {"equal z scores", Case(100, 15, 50, 10, 0.5, 20, 85, 40)},
        {"BSDT sample all 0", Case(100, 15, 50, 10, 0.5, 20, 100 - 15 * 200, 50)},
        {"BSDT sample all 1", Case(100, 15, 50, 10, 0.5, 20, 100 + 15 * 200, 50)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectFiniteResultsOrAClearError(row.inputs);
    }
}

// Six-character worksheet values at their extremes that no analysis can
// carry through. Every message names, in the user's terms, the test and the
// values too extreme for it; a message of the numerical library follows on a
// second line. The interval search's own refusal keeps its text, after the
// task it is about, and names the z scores it reaches (8192 / sqrt(n): 4729.6
// for 3 controls, 8.192 for 999999).
TEST_F(RunCaseAnalysisTest, ExtremeCasesGetMessagesInTheUsersTerms) {
    const std::string interval_refusal =
        "The patient's score lies too far from the control mean for the interval estimate of "
        "the percentage below the patient.";
    // In the first row z on X is (-99999 - 999999) / 0.00001, about -1.1e+11. In the second X lies
    // at its mean and passes, so the refusal is about Y, whose z of -9 is just beyond 8.19. The
    // limits in the messages are cut, not rounded: 4729.6 appears as 4729, which keeps the stated
    // range inside the real one.
    struct Row {
        std::vector<std::string> fields;
        TCriteriaOption option;
        std::string message;
    } rows[] = {
        {{"999999", ".00001", "0", "1", "0", "3", "-99999", "0"},
         coBayesian,
         "Task X: " + interval_refusal +
             " With 3 controls it is found for z scores from -4729 to 4729; the patient's z "
             "score is -1.1e+11."},
        {{"0", "000001", "0", "000001", "0", "999999", "0", "-9"},
         coCombined,
         "Task Y: " + interval_refusal +
             " With 999999 controls it is found for z scores from -8.19 to 8.19; the patient's "
             "z score is -9."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields[0] + " " + row.fields[1] + " " + row.fields[2] + " " +
                     row.fields[3] + " " + row.fields[4] + " " + row.fields[5] + " " +
                     row.fields[6] + " " + row.fields[7]);
        double values[8] = {};
        // Fields are numbered from 1, the arrays from 0.
        for (int field = 1; field <= 8; ++field) {
            const TNumberText read = CheckFieldText(field, row.fields[field - 1]);
            // Each text must pass the worksheet's own check, which shows that the refusal comes
            // from the analysis. A failed ASSERT leaves the whole test, so the remaining rows are
            // not run.
            ASSERT_TRUE(read.Ok) << read.Message;
            values[field - 1] = read.Value;
        }
        try {
            RunCaseAnalysis(CaseInputsFromFields(values, row.option), context_);
            // Reached only when the run returns normally; the failure is recorded and the loop
            // goes on to the next row.
            ADD_FAILURE() << "no error raised";
        } catch (const std::exception& e) {
            // One side is a std::string, so the texts are compared, not the pointers. The match is
            // on the whole message, so a change to its wording or number format has to be made
            // here too.
            EXPECT_EQ(e.what(), row.message);
        }
    }
}

} // namespace
