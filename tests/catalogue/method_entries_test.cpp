// The regression, battery and profile entries through the catalogue's
// RunAnalysis: their named results carry the published check figures, the
// identities with the single-task tests hold through the entries, raw control
// data give what their summaries give, and bad input is refused in the
// user's terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "tests/support/entry_run.h"

namespace {

using TRun = TEntryRun;

// Two visits of 30 controls (visit 1: mean 50, SD 10; visit 2: mean 53, SD
// 10.5; r .80), a patient with 55 then 40, tested for a fall.
const TRun Visits{"regression",
                  {{"CriterionMean", "53"}, {"CriterionSd", "10.5"}, {"ControlN", "30"},
                   {"PatientScore", "40"}},
                  {},
                  {{{"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}}},
                  "1,0.8\n0.8,1\n"};

TEST(RegressionEntry, ChangeBetweenVisitsGivesThePublishedFigures) {
    const TAnalysisOutcome o = RunEntry(Visits);
    ASSERT_EQ(o.Status, TOutcomeStatus::Done) << o.Message;
    const struct {
        const char* Key;
        double Expected;
        double Tolerance;
    } figures[] = {
        {"Intercept", 11, 1e-9},        {"Slopes.predictor 1", 0.84, 1e-12},
        {"Syx", 6.41151, 5e-6},         {"Predicted", 57.2, 1e-9},
        {"Leverage", 0.041954, 5e-7},   {"SNew", 6.54463, 5e-6},
        {"T", -2.62811, 5e-6},          {"PValue", 0.00688936, 5e-9},
        {"ZOP", -2.68267, 5e-6},        {"Percent", 0.688936, 5e-7},
    };
    for (const auto& f : figures) {
        EXPECT_NEAR(Number(o, f.Key), f.Expected, f.Tolerance) << f.Key;
    }
    EXPECT_EQ(Result(o, "Df").Integer, 28);
    EXPECT_NEAR(Result(o, "ZInterval").Number, -3.48223, 5e-6);
    EXPECT_NEAR(Result(o, "ZInterval").Upper, -1.87029, 5e-6);
    EXPECT_NEAR(Result(o, "PercentInterval").Number, 0.0249, 5e-5);
    EXPECT_NEAR(Result(o, "PercentInterval").Upper, 3.0722, 5e-5);
}

// The published form of the same equation (a = 11, b = 0.84, s_y.x as built)
// gives the same test.
TEST(RegressionEntry, PublishedEquationGivesTheBuiltOnesTest) {
    const TAnalysisOutcome built = RunEntry(Visits);
    const double syx = Number(built, "Syx");
    char syx_text[64];
    std::snprintf(syx_text, sizeof syx_text, "%.17g", syx);
    const TAnalysisOutcome published =
        RunEntry({"regression-equation",
             {{"Intercept", "11"}, {"Syx", syx_text}, {"ControlN", "30"}, {"PatientScore", "40"}},
             {},
             {{{"Slope", "0.84"}, {"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}}},
             "1\n"});
    ASSERT_EQ(published.Status, TOutcomeStatus::Done) << published.Message;
    for (const char* key : {"SNew", "T", "PValue", "ZOP"}) {
        EXPECT_NEAR(Number(published, key), Number(built, key), 1e-9) << key;
    }
}

// With no predictors the prediction is the controls' mean and the test is
// the deficit test with its interval. The deficit test's t distribution
// function is the worksheet's own, accurate to about 1e-9; the regression's
// is the library's long double one.
TEST(RegressionEntry, NoPredictorsIsTheDeficitTest) {
    for (const char* alternative : {"less", "greater", "two-sided"}) {
        const TAnalysisOutcome regression =
            RunEntry({"regression",
                 {{"CriterionMean", "100"}, {"CriterionSd", "15"}, {"ControlN", "20"},
                  {"PatientScore", "70"}},
                 {{"alternative", alternative}},
                 {},
                 ""});
        const TAnalysisOutcome deficit =
            RunEntry({"deficit",
                 {{"ControlMean", "100"}, {"ControlSd", "15"}, {"ControlN", "20"},
                  {"PatientScore", "70"}},
                 {{"alternative", alternative}},
                 {},
                 ""});
        ASSERT_EQ(regression.Status, TOutcomeStatus::Done) << regression.Message;
        ASSERT_EQ(deficit.Status, TOutcomeStatus::Done) << deficit.Message;
        EXPECT_NEAR(Number(regression, "T"), Number(deficit, "T"), 1e-12) << alternative;
        EXPECT_NEAR(Number(regression, "PValue"), Number(deficit, "PValue"), 1e-9) << alternative;
        for (const char* interval : {"ZInterval", "PercentInterval"}) {
            EXPECT_NEAR(Result(regression, interval).Number, Result(deficit, interval).Number,
                        1e-9)
                << alternative << interval;
            EXPECT_NEAR(Result(regression, interval).Upper, Result(deficit, interval).Upper, 1e-9)
                << alternative << interval;
        }
    }
}

// Raw control scores and their summaries (computed here by two passes) give
// the same standard error for a new case.
TEST(RegressionEntry, RawControlsGiveWhatTheirSummariesGive) {
    const std::vector<double> first = {48, 52, 61, 39, 55, 47, 50, 58, 43, 57, 46, 44};
    const std::vector<double> second = {51, 56, 60, 45, 59, 46, 55, 62, 44, 63, 49, 47};
    std::string csv = "v1,v2\n";
    for (std::size_t i = 0; i < first.size(); ++i) {
        csv += std::to_string(first[i]) + "," + std::to_string(second[i]) + "\n";
    }
    const double n = static_cast<double>(first.size());
    long double m1 = 0, m2 = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        m1 += first[i];
        m2 += second[i];
    }
    m1 /= n;
    m2 /= n;
    long double s11 = 0, s22 = 0, s12 = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        s11 += (first[i] - m1) * (first[i] - m1);
        s22 += (second[i] - m2) * (second[i] - m2);
        s12 += (first[i] - m1) * (second[i] - m2);
    }
    const auto text = [](long double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(v));
        return std::string(buffer);
    };
    const long double r = s12 / std::sqrt(s11 * s22);
    const TAnalysisOutcome summaries =
        RunEntry({"regression",
             {{"CriterionMean", text(m2)}, {"CriterionSd", text(std::sqrt(s22 / (n - 1)))},
              {"ControlN", "12"}, {"PatientScore", "40"}},
             {},
             {{{"Mean", text(m1)}, {"Sd", text(std::sqrt(s11 / (n - 1)))}, {"Value", "55"}}},
             "1," + text(r) + "\n" + text(r) + ",1\n"});
    TAnalysisRequest request;
    request.FieldTexts = {{"PatientScore", "40"}};
    request.GroupTexts["predictor"] = {{{"Column", "v1"}, {"Value", "55"}}};
    request.UseControls = true;
    request.ControlsCsv = csv;
    request.ControlsName = "visits.csv";
    request.ControlColumns = {"v2"};
    const TAnalysisOutcome raw = RunAnalysis(*FindAnalysis("regression"), request);
    ASSERT_EQ(summaries.Status, TOutcomeStatus::Done) << summaries.Message;
    ASSERT_EQ(raw.Status, TOutcomeStatus::Done) << raw.Message;
    EXPECT_NEAR(Number(raw, "SNew"), Number(summaries, "SNew"), 1e-12);
    EXPECT_NEAR(Number(raw, "T"), Number(summaries, "T"), 1e-12);
}

// k 3, n 20, means 50, SDs 10, all r .5, patient (35, 38, 60).
const TRun ThreeTasks{"profile",
                      {{"ControlN", "20"}},
                      {},
                      {{{"Mean", "50"}, {"Sd", "10"}, {"Score", "35"}},
                       {{"Mean", "50"}, {"Sd", "10"}, {"Score", "38"}},
                       {{"Mean", "50"}, {"Sd", "10"}, {"Score", "60"}}},
                      "1,.5,.5\n.5,1,.5\n.5,.5,1\n"};

TEST(ProfileEntry, ThreeTasksGiveThePublishedFigures) {
    for (const TRun& run :
         {ThreeTasks, TRun{"profile-distance",
                           {{"SquaredDistance", "7.935"}, {"Tasks", "3"}, {"ControlN", "20"}},
                           {},
                           {},
                           ""}}) {
        const TAnalysisOutcome o = RunEntry(run);
        ASSERT_EQ(o.Status, TOutcomeStatus::Done) << run.Entry << o.Message;
        const struct {
            const char* Key;
            double Expected;
        } figures[] = {
            {"SquaredDistance", 7.935},          {"TSquared", 7.55714},
            {"F", 2.25388},                      {"PValue", 0.119068},
            {"PlugIn.Index", 0.0473743},         {"BiasCorrected.Index", 0.106172},
            {"Median.Index", 0.0807828},         {"Median.DeltaSquared", 6.73664},
            {"Index", 0.106172},
        };
        for (const auto& f : figures) {
            EXPECT_NEAR(Number(o, f.Key), f.Expected, 5e-6 * std::max(1.0, f.Expected))
                << run.Entry << " " << f.Key;
        }
        EXPECT_NEAR(Result(o, "DeltaSquaredInterval").Number, 2.68326, 5e-5) << run.Entry;
        EXPECT_NEAR(Result(o, "DeltaSquaredInterval").Upper, 13.1933, 5e-4) << run.Entry;
        EXPECT_NEAR(Result(o, "IndexInterval").Number, 0.00423679, 5e-8) << run.Entry;
        EXPECT_NEAR(Result(o, "IndexInterval").Upper, 0.443079, 5e-6) << run.Entry;
    }
}

// One task: the profile's p is the two-sided modified t test's p (the
// F distribution function against the worksheet's t, to its accuracy).
TEST(ProfileEntry, OneTaskIsTheTwoSidedDeficitTest) {
    const TAnalysisOutcome profile =
        RunEntry({"profile", {{"ControlN", "10"}}, {}, {{{"Mean", "0"}, {"Sd", "1"}, {"Score", "-2.5"}}},
             "1\n"});
    ASSERT_EQ(profile.Status, TOutcomeStatus::Done) << profile.Message;
    EXPECT_NEAR(Number(profile, "PValue"), 0.04098133, 5e-9);
    const TAnalysisOutcome deficit =
        RunEntry({"deficit",
             {{"ControlMean", "0"}, {"ControlSd", "1"}, {"ControlN", "10"}, {"PatientScore", "-2.5"}},
             {{"alternative", "two-sided"}},
             {},
             ""});
    EXPECT_NEAR(Number(profile, "PValue"), Number(deficit, "PValue"), 1e-9);
}

// Every number of a result, by its path ("PlugIn.Index", "TaskTests.a.T").
void CollectNumbers(const std::vector<TResultValue>& values, const std::string& prefix,
                    std::map<std::string, double>& numbers) {
    for (const TResultValue& v : values) {
        const std::string path = prefix + v.Key;
        if (v.Kind == TResultKind::Number) {
            numbers[path] = v.Number;
        } else if (v.Kind == TResultKind::Interval) {
            numbers[path + ".lower"] = v.Number;
            numbers[path + ".upper"] = v.Upper;
        } else if (v.Kind == TResultKind::Integer) {
            numbers[path] = static_cast<double>(v.Integer);
        } else if (v.Kind == TResultKind::Group && v.Key != "Inputs") {
            CollectNumbers(v.Members, path + ".", numbers);
        }
    }
}

// The profile from the controls' raw scores (a column per task, one row
// with a missing value) and from their summaries computed here by two passes
// in extended precision and typed to 17 digits: every number of the results
// agrees to 1e-12, and the report names the file's columns.
TEST(ProfileEntry, RawControlsGiveWhatTheirSummariesGive) {
    const std::vector<std::vector<double>> rows = {
        {48, 51, 60}, {52, 56, 58}, {61, 60, 63}, {39, 45, 41}, {55, 59, 50},
        {47, 46, 52}, {50, 55, 47}, {58, 62, 61}, {43, 44, 49}, {57, 63, 55}};
    std::string csv = "memory,naming,fluency\n";
    for (const auto& row : rows) {
        csv += std::to_string(row[0]) + "," + std::to_string(row[1]) + "," +
               std::to_string(row[2]) + "\n";
    }
    csv += "50,,52\n"; // left out: naming is missing
    const std::size_t k = 3;
    const long double n = static_cast<long double>(rows.size());
    std::vector<long double> mean(k, 0);
    for (const auto& row : rows) {
        for (std::size_t j = 0; j < k; ++j) {
            mean[j] += row[j];
        }
    }
    for (long double& m : mean) {
        m /= n;
    }
    std::vector<std::vector<long double>> cross(k, std::vector<long double>(k, 0));
    for (const auto& row : rows) {
        for (std::size_t a = 0; a < k; ++a) {
            for (std::size_t b = 0; b < k; ++b) {
                cross[a][b] += (row[a] - mean[a]) * (row[b] - mean[b]);
            }
        }
    }
    const auto text = [](long double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(v));
        return std::string(buffer);
    };
    const std::vector<std::string> scores = {"35", "38", "60"};
    TRun typed{"profile", {{"ControlN", "10"}}, {}, {}, ""};
    for (std::size_t a = 0; a < k; ++a) {
        typed.Group.push_back(
            {{"Mean", text(mean[a])}, {"Sd", text(std::sqrt(cross[a][a] / (n - 1)))},
             {"Score", scores[a]}});
        for (std::size_t b = 0; b < k; ++b) {
            typed.Matrix += (b == 0 ? "" : ",") +
                            (a == b ? std::string("1")
                                    : text(cross[a][b] / std::sqrt(cross[a][a] * cross[b][b])));
        }
        typed.Matrix += "\n";
    }
    typed.Matrix = "memory,naming,fluency\n" + typed.Matrix;
    const TAnalysisOutcome summaries = RunEntry(typed);
    TAnalysisRequest request;
    request.GroupTexts["task"] = {{{"Column", "memory"}, {"Score", "35"}},
                                  {{"Column", "naming"}, {"Score", "38"}},
                                  {{"Column", "fluency"}, {"Score", "60"}}};
    request.UseControls = true;
    request.ControlsCsv = csv;
    request.ControlsName = "controls.csv";
    const TAnalysisOutcome raw = RunAnalysis(*FindAnalysis("profile"), request);
    ASSERT_EQ(summaries.Status, TOutcomeStatus::Done) << summaries.Message;
    ASSERT_EQ(raw.Status, TOutcomeStatus::Done) << raw.Message;
    std::map<std::string, double> from_raw, from_summaries;
    CollectNumbers(raw.Values, "", from_raw);
    CollectNumbers(summaries.Values, "", from_summaries);
    ASSERT_EQ(from_raw.size(), from_summaries.size());
    EXPECT_GT(from_raw.count("TaskTests.naming.T"), 0U);
    for (const auto& [path, value] : from_summaries) {
        EXPECT_NEAR(from_raw.at(path), value, 1e-12 * std::max(1.0, std::fabs(value))) << path;
    }
    EXPECT_EQ(Result(raw, "Inputs.RowsLeftOut").Integer, 1);
    EXPECT_EQ(Result(raw, "Inputs.ControlColumns").Text, "memory,naming,fluency");
    bool names_columns = false;
    for (const std::string& line : raw.ReportLines) {
        names_columns = names_columns ||
                        line.find("controls.csv, columns memory and naming and fluency") !=
                            std::string::npos;
    }
    EXPECT_TRUE(names_columns);
}

// With raw control data each task names its column; a task typed with its
// mean and SD, or a column without the file, is refused.
TEST(ProfileEntry, RawControlsNeedEveryTasksColumn) {
    TAnalysisRequest request;
    request.UseControls = true;
    request.ControlsCsv = "a,b\n1,2\n2,1\n3,5\n4,4\n6,5\n";
    request.ControlsName = "controls.csv";
    request.GroupTexts["task"] = {{{"Column", "a"}, {"Score", "1"}},
                                  {{"Mean", "5"}, {"Sd", "1"}, {"Score", "1"}}};
    const TAnalysisOutcome mixed = RunAnalysis(*FindAnalysis("profile"), request);
    EXPECT_EQ(mixed.Status, TOutcomeStatus::BadInput);
    EXPECT_NE(mixed.Message.find("each task is a column of the controls file"), std::string::npos)
        << mixed.Message;
    TAnalysisRequest without;
    without.FieldTexts["ControlN"] = "20";
    without.GroupTexts["task"] = {{{"Column", "a"}, {"Score", "1"}}};
    without.MatrixTexts["correlations"] = "1\n";
    const TAnalysisOutcome column = RunAnalysis(*FindAnalysis("profile"), without);
    EXPECT_EQ(column.Status, TOutcomeStatus::BadInput);
    EXPECT_NE(column.Message.find("needs raw control data"), std::string::npos) << column.Message;
}

// The battery's counts below the cut-off against their exact values (by
// inclusion-exclusion over orthant probabilities), within 4 Monte Carlo
// standard errors, for a percentile, a z value and an integer score that
// stands for the same cut.
TEST(BatteryEntry, CountsBelowTheCutMatchTheExactRates) {
    const std::string matrix = "1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n";
    const struct {
        std::map<std::string, std::string> Options;
        std::string Cut;
        double Exact[4];
    } cases[] = {
        {{}, "5", {0.137059, 0.044249, 0.015063, 0.003629}},
        {{{"cut-as", "z"}}, "-1.5", {0.175869, 0.062525, 0.022886, 0.005948}},
        // "a score of 4 or less" on a scale with mean 10.5 and SD 4: z < -1.5.
        {{{"cut-as", "score"}, {"scale-mean", "10.5"}, {"scale-sd", "4"}},
         "4",
         {0.175869, 0.062525, 0.022886, 0.005948}},
    };
    for (const auto& c : cases) {
        const TAnalysisOutcome o = RunEntry({"battery", {{"Cut", c.Cut}}, c.Options, {}, matrix});
        ASSERT_EQ(o.Status, TOutcomeStatus::Done) << o.Message;
        for (int j = 1; j <= 4; ++j) {
            const std::string at = std::to_string(j);
            const double rate = Number(o, "BelowCut.AtLeast." + at);
            const double se = Number(o, "BelowCut.StandardError." + at);
            EXPECT_GT(se, 0);
            EXPECT_NEAR(rate, c.Exact[j - 1], 4 * se) << c.Cut << " j = " << j;
        }
    }
}

// The patient's counts are read from the patient's own scores.
TEST(BatteryEntry, ThePatientsCountsFollowTheScores) {
    const TAnalysisOutcome o =
        RunEntry({"battery",
             {{"Cut", "5"}},
             {{"draws", "10000"}},
             {{{"Value", "-2"}}, {{"Value", "-1.8"}}, {{"Value", "0"}}, {{"Value", "1"}}},
             "1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n"});
    ASSERT_EQ(o.Status, TOutcomeStatus::Done) << o.Message;
    EXPECT_EQ(Result(o, "BelowCut.PatientCount").Integer, 2); // -2 and -1.8 below -1.645
    EXPECT_EQ(Number(o, "BelowCut.PatientBaseRate"), Number(o, "BelowCut.AtLeast.2"));
}

TEST(MethodEntries, BadInputIsRefusedInTheUsersTerms) {
    const struct {
        TRun Run;
        TOutcomeStatus Status;
        const char* Message;
    } cases[] = {
        // Refused as the file is read, before any analysis.
        {{"battery", {{"Cut", "5"}}, {}, {}, "1,.5\n.6,1\n"}, TOutcomeStatus::BadInput,
         "not symmetric"},
        {{"battery", {{"Cut", "5"}}, {{"draws", "10"}}, {}, "1,.5\n.5,1\n"},
         TOutcomeStatus::BadInput, "Draws"},
        {{"battery", {{"Cut", "-1"}}, {{"cut-as", "percentile"}}, {}, "1,.5\n.5,1\n"},
         TOutcomeStatus::BadInput, "percentile must lie between 0 and 100"},
        {{"profile", {{"ControlN", "20"}}, {}, {}, ""}, TOutcomeStatus::BadInput,
         "at least 1 task"},
        {{"profile",
          {{"ControlN", "20"}},
          {},
          {{{"Mean", "50"}, {"Sd", "10"}, {"Score", "35"}},
           {{"Mean", "50"}, {"Sd", "10"}, {"Score", "38"}}},
          "1,1\n1,1\n"},
         TOutcomeStatus::BadInput, "correlation of tasks 1 and 2"},
        {{"regression",
          {{"CriterionMean", "53"}, {"CriterionSd", "10.5"}, {"ControlN", "30"},
           {"PatientScore", "40"}},
          {},
          {{{"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}},
           {{"Mean", "40"}, {"Sd", "10"}, {"Value", "45"}},
           {{"Mean", "30"}, {"Sd", "10"}, {"Value", "35"}}},
          "1,.3,.3,.3\n.3,1,.9,.9\n.3,.9,1,-.2\n.3,.9,-.2,1\n"},
         TOutcomeStatus::BadInput, "not positive definite"},
        {{"regression-equation",
          {{"Intercept", "11"}, {"Syx", "6"}, {"ControlN", "30"}, {"PatientScore", "40"}},
          {},
          {{{"Slope", "0.84"}, {"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}}},
          ""},
         TOutcomeStatus::BadInput, "needs the correlation matrix"},
        // A fault of the numerical library that no check foresaw gets a first
        // line naming the analysis and the values typed.
        {{"deficit",
          {{"ControlMean", "100"}, {"ControlSd", "1e-308"}, {"ControlN", "28"},
           {"PatientScore", "70"}},
          {},
          {},
          ""},
         TOutcomeStatus::AnalysisError,
         "The values are too extreme for the analysis \"Deficit on one task\" (Mean of the "
         "control sample 100; Standard deviation of the control sample 1e-308; "},
        // The non-central F's searches reach n D^2 of about 1e8, and say so.
        {{"profile-distance",
          {{"SquaredDistance", "200"}, {"Tasks", "3"}, {"ControlN", "1000000"}},
          {},
          {},
          ""},
         TOutcomeStatus::BadInput, "with 1000000 controls (D^2 = 200)"},
    };
    for (const auto& c : cases) {
        const TAnalysisOutcome o = RunEntry(c.Run);
        EXPECT_EQ(o.Status, c.Status) << c.Run.Entry << ": " << o.Message;
        EXPECT_NE(o.Message.find(c.Message), std::string::npos) << c.Run.Entry << ": " << o.Message;
    }
}

} // namespace
