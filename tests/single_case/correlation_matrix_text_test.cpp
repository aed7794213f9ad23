// The correlation file of the tests with covariates: the rounding a
// statistics package leaves in a matrix is taken for rounding, and a matrix
// beyond it is refused with its entries in full.
#include "catalogue/correlation_matrix_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

namespace {

TEST(CorrelationMatrixText, RoundingWithinTheToleranceGivesTheExactMatrix) {
    struct Case {
        std::string text;
        std::vector<double> values;
    };
    const Case cases[] = {
        // As a statistics package wrote it: a diagonal one bit below 1.
        {"1,0.5\n0.5,0.9999999999999998\n", {1, 0.5, 0.5, 1}},
        // Mirror images one bit apart: both become their mean.
        {"1,0.5\n0.49999999999999994,1\n", {1, 0.5, 0.5, 1}},
        {"a,b,c\n1,0.2,0.3\n0.2000000005,1.0000000009,-0.1\n0.3,-0.1,1\n",
         {1, 0.20000000025, 0.3, 0.20000000025, 1, -0.1, 0.3, -0.1, 1}},
    };
    for (const Case& c : cases) {
        TCorrelationMatrixText matrix;
        std::string error;
        ASSERT_TRUE(ReadCorrelationMatrix(c.text, static_cast<int>(c.values.size() == 4 ? 2 : 3),
                                          matrix, error))
            << error;
        EXPECT_EQ(c.values, matrix.Values) << c.text;
    }
}

TEST(CorrelationMatrixText, DeviationsBeyondTheToleranceAreShownInFull) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"1,0.5\n0.5,0.999999998\n",
         "the diagonal entry of variable 2 is 0.999999998, not 1 (a difference up to 1e-9 is "
         "taken for rounding)"},
        {"x,y\n1.0000000011,0.5\n0.5,1\n",
         "the diagonal entry of \"x\" is 1.0000000011, not 1 (a difference up to 1e-9 is taken "
         "for rounding)"},
        {"1,0.5\n0.499999998,1\n",
         "the matrix is not symmetric: the entry of variable 1 with variable 2 is 0.5, the other "
         "way round 0.499999998 (a difference up to 1e-9 is taken for rounding)"},
    };
    for (const Case& c : cases) {
        TCorrelationMatrixText matrix;
        std::string error;
        EXPECT_FALSE(ReadCorrelationMatrix(c.text, 2, matrix, error));
        EXPECT_EQ(c.error, error);
    }
}

// Through the catalogue: the package's matrix gives the same results as the
// exact one.
TEST(CorrelationMatrixText, APackagesMatrixRunsAsTheExactOne) {
    const TAnalysisEntry* entry = FindAnalysis("deficit-covariates");
    ASSERT_NE(nullptr, entry);
    auto run = [entry](const std::string& matrix) {
        TAnalysisRequest request;
        request.FieldTexts = {{"ControlMean", "100"},
                              {"ControlSd", "15"},
                              {"ControlN", "20"},
                              {"PatientScore", "75"}};
        request.GroupTexts["covariate"] = {{{"Mean", "12"}, {"Sd", "3"}, {"Value", "10"}}};
        request.MatrixTexts["correlations"] = matrix;
        request.MatrixNames["correlations"] = "r.csv";
        return RunAnalysis(*entry, request, TRunContext());
    };
    const TAnalysisOutcome exact = run("1,0.5\n0.5,1\n");
    const TAnalysisOutcome rounded = run("1,0.49999999999999994\n0.5,0.9999999999999998\n");
    ASSERT_EQ(TOutcomeStatus::Done, exact.Status) << exact.Message;
    ASSERT_EQ(TOutcomeStatus::Done, rounded.Status) << rounded.Message;
    EXPECT_EQ(exact.ReportLines, rounded.ReportLines);
}

// The matrix's cells are read as every CSV field: the separator and decimal
// mark found as in every table (or given), and a cell is a number only in
// the one grammar of the fields.
TEST(CorrelationMatrixText, CellsAreReadAsEveryTablesFields) {
    const struct {
        const char* What;
        std::string Text;
        TCsvFormat Format;
        bool Ok;
        double Entry; // the first off-diagonal entry
        const char* Message;
    } cases[] = {
        {"semicolons and decimal commas", "x;y\n1;0,5\n0,5;1\n", {}, true, 0.5, ""},
        {"a quoted name with a comma",
         "\"Benennung, Bilder\",y\n1,0.25\n0.25,1\n",
         {},
         true,
         0.25,
         ""},
        {"commas given as the decimal mark", "1;0,75\n0,75;1\n", {';', ','}, true, 0.75, ""},
        {"a hexadecimal cell",
         "x,y\n1,0x1p-1\n0x1p-1,1\n",
         {},
         false,
         0,
         "line 2 holds a cell that is not a number"},
        {"a plus sign",
         "x,y\n1,+0.5\n+0.5,1\n",
         {},
         false,
         0,
         "line 2 holds a cell that is not a number"},
        {"both separators in one file",
         "1,0.5\n0.5;1\n",
         {},
         false,
         0,
         "line 2 holds a cell that is not a number"},
        {"a quote left open",
         "x,y\n1,0.5\n\"0.5,1\n",
         {},
         false,
         0,
         "line 3: a quoted field has no closing quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TCorrelationMatrixText matrix;
        std::string error;
        EXPECT_EQ(ReadCorrelationMatrix(c.Text, 2, matrix, error, c.Format), c.Ok) << error;
        if (c.Ok) {
            ASSERT_EQ(matrix.Values.size(), 4u);
            EXPECT_EQ(matrix.Values[1], c.Entry);
        } else {
            EXPECT_NE(error.find(c.Message), std::string::npos) << error;
        }
    }
}

} // namespace
