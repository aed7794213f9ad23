// The checks of groups and matrices: a matrix text of nothing but blanks (a
// form's empty box) is no matrix, as the command line without --correlations
// gives none; a matrix given where no group instance calls for one is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

namespace {

struct TMatrixCase {
    const char* Entry;
    const char* Test;       // power entries: the test option; "" for none
    bool WithCovariate;     // one covariate instance
    bool SendMatrix;        // a "correlations" key in the request
    const char* MatrixText; // its text
    TOutcomeStatus Status;
    const char* Refusal; // a part of the message
};

TAnalysisRequest Request(const TMatrixCase& c) {
    TAnalysisRequest request;
    const std::string entry = c.Entry;
    if (entry == "power-deficit") {
        request.FieldTexts = {{"PopulationMean", "100"}, {"PopulationSd", "15"},
                              {"ExpectedScore", "70"}};
        request.OptionTexts["n"] = "20";
    } else {
        request.FieldTexts = {{"ControlMean", "100"}, {"ControlSd", "15"}, {"ControlN", "20"},
                              {"PatientScore", "75"}};
        request.OptionTexts["iterations"] = "1000";
    }
    if (*c.Test != '\0') {
        request.OptionTexts["test"] = c.Test;
        if (std::string(c.Test) != "deficit") {
            request.OptionTexts["runs"] = "20";
            request.OptionTexts["iterations"] = "200";
        }
    }
    if (c.WithCovariate) {
        request.GroupTexts["covariate"] = {{{"Mean", "12"}, {"Sd", "3"}, {"Value", "10"}}};
    }
    if (c.SendMatrix) {
        request.MatrixTexts["correlations"] = c.MatrixText;
    }
    return request;
}

TEST(GroupChecks, ABlankMatrixTextIsNoMatrix) {
    const char* const r2 = "score,education\n1,0.5\n0.5,1\n";
    const TOutcomeStatus done = TOutcomeStatus::Done;
    const TOutcomeStatus bad = TOutcomeStatus::BadInput;
    const std::vector<TMatrixCase> cases = {
        // A form with no covariates sends an empty box: the test runs as
        // without the matrix.
        {"power-deficit", "", false, true, "", done, ""},
        {"power-deficit", "", false, true, " \n\t\r\n", done, ""},
        {"power-deficit", "", false, false, "", done, ""},
        // A matrix with no covariates is still refused.
        {"power-deficit", "", false, true, r2, bad, "goes with the covariates; none were given."},
        // With covariates an empty box is a missing matrix, as with no key.
        {"deficit-covariates", "", true, true, "", bad, "needs the correlation matrix"},
        {"deficit-covariates", "", true, true, "  \n", bad, "needs the correlation matrix"},
        {"deficit-covariates", "", true, false, "", bad, "needs the correlation matrix"},
        {"deficit-covariates", "", true, true, r2, done, ""},
        {"power-deficit", "deficit-cov", true, true, "", bad, "needs the correlation matrix"},
        // A matrix of the wrong order is told what it must hold, in the
        // entry's own words.
        {"deficit-covariates", "", true, true, "1,0.5,0.2\n0.5,1,0.3\n0.2,0.3,1\n", bad,
         "the matrix has 3 variables where 2 are expected (the controls' correlations: "},
    };
    for (const TMatrixCase& c : cases) {
        const TAnalysisOutcome outcome = RunAnalysis(*FindAnalysis(c.Entry), Request(c));
        const std::string label = std::string(c.Entry) + " test '" + c.Test + "' matrix '" +
                                  (c.SendMatrix ? c.MatrixText : "(none)") + "'";
        EXPECT_EQ(outcome.Status, c.Status) << label << ": " << outcome.Message;
        EXPECT_NE(outcome.Message.find(c.Refusal), std::string::npos)
            << label << ": " << outcome.Message;
        if (c.Status == done) {
            EXPECT_FALSE(outcome.ReportLines.empty()) << label;
        }
    }
    // The empty box and no key give the same report, to the last digit.
    const TAnalysisEntry& power = *FindAnalysis("power-deficit");
    const TAnalysisOutcome empty = RunAnalysis(power, Request(cases[0]));
    const TAnalysisOutcome none = RunAnalysis(power, Request(cases[2]));
    EXPECT_EQ(empty.ReportLines, none.ReportLines);
}

} // namespace
