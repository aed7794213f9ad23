// The study's grid through the catalogue entry, as every door hands it over:
// a grid it refuses is named by its line, condition and column in the
// user's terms; an accepted one gives a condition per line with the
// defaults of the columns left empty.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

namespace {

TAnalysisOutcome RunGrid(const std::string& grid, std::map<std::string, std::string> options = {}) {
    TAnalysisRequest request;
    request.MatrixTexts["grid"] = grid;
    request.MatrixNames["grid"] = "grid.csv";
    request.OptionTexts = std::move(options);
    request.OptionTexts.emplace("threads", "2");
    return RunAnalysis(*FindAnalysis("study"), request);
}

TEST(StudyGrid, RefusedByLineAndColumn) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "grid.csv is empty: the Grid of conditions holds a header line naming the columns"},
        {" \n\n", "grid.csv is empty"},
        {"test,n\n", "grid.csv: the grid names its columns but holds no condition"},
        {"test,n,colour\ndeficit,10,red\n", "grid.csv line 1: \"colour\" is not a column"},
        {"test,n,n\ndeficit,10,12\n", "line 1: the column n is named twice"},
        {"test,effect\ndeficit,1\n", "line 1: the grid needs a column n"},
        {"test,n\ndeficit,10\nt-test,10\n", "grid.csv line 3 (condition 2), column test: "
                                            "\"t-test\" is not one of"},
        {"test,n\ndeficit-cov,10\n", "column test: \"deficit-cov\" is not one of"},
        {"test,n\ndeficit,2\n", "line 2 (condition 1), column n: \"2\" is not a whole number "
                                "from 3 to 100000"},
        {"test,n,r\nbsdt,3,0.5\n", "column n: \"3\" is not a whole number from 5"},
        {"test,n\ndeficit,10.5\n", "column n: \"10.5\" is not a whole number"},
        {"test,n\ndeficit,\n", "column n: give the number of controls"},
        {"test,n\nrsdt,10\n", "column r: the rsdt test needs the correlation"},
        {"test,n,r\nudt,10,1\n", "column r: \"1\" is not a correlation between -1 and 1"},
        {"test,n,r\ndeficit,10,0.5\n", "column r: the deficit test has one task"},
        {"test,n,effect_x\ndeficit,10,-1\n", "column effect_x: the deficit test has one task"},
        {"test,n,r,effect\nudt,10,0.5,-1\n", "column effect: the udt test has two tasks"},
        {"test,n,effect\ndeficit,10,low\n", "column effect: \"low\" is not a number"},
        {"test,n,r,effect_y\nbsdt,10,0.5,-12\n", "column effect_y: \"-12\" is not an effect from "
                                                 "-10 to 10 SDs"},
        {"test,n,alpha\ndeficit,10,1.5\n", "column alpha: \"1.5\" is not a significance level"},
        {"test,n,alternative\ndeficit,10,lower\n", "column alternative: \"lower\" is not less"},
        {"test,n,runs\ndeficit,10,0\n", "column runs: \"0\" is not a whole number from 1 to "
                                        "1000000"},
        {"test,n,iterations\ndeficit,10,100\n", "column iterations: the deficit test has no "
                                                "Monte Carlo iterations"},
        {"test,n,iterations\nbayesian-deficit,10,200000\n", "column iterations: \"200000\""},
        {"test,n,r,prior\nbsdt,10,0.5,flat\n", "column prior: \"flat\" is not calibrated or "
                                               "standard"},
        {"test,n,prior\ndeficit,10,standard\n", "column prior: only the bsdt test"},
        {"test,n,r,confidence\nrsdt,10,0.5,0.9\n", "column confidence: the rsdt test has no "
                                                   "interval"},
        {"test,n,confidence\ndeficit,10,0.4\n", "column confidence: \"0.4\" is not a level"},
        {"test,n\ndeficit,10,5\n", "line 2 (condition 1): it has 3 fields where the header "
                                   "names 2 columns"},
        {"test,n\n\"deficit,10\n", "grid.csv: "},
    };
    for (const auto& [grid, message] : cases) {
        SCOPED_TRACE(grid);
        const TAnalysisOutcome outcome = RunGrid(grid);
        EXPECT_EQ(outcome.Status, TOutcomeStatus::BadInput);
        EXPECT_EQ(outcome.BadKey, "grid");
        EXPECT_NE(outcome.Message.find(message), std::string::npos) << outcome.Message;
    }
    std::string many = "test,n,runs\n";
    for (int i = 0; i < 1025; ++i) {
        many += "deficit,5,1\n";
    }
    const TAnalysisOutcome outcome = RunGrid(many);
    EXPECT_NE(outcome.Message.find("condition 1025): a study has at most 1024"), std::string::npos)
        << outcome.Message;
    EXPECT_EQ(RunGrid("test,n\ndeficit,5\n", {{"seed", "63"}}).BadKey, "seed");
    // A form's empty box names no file: the grid is missing.
    TAnalysisRequest request;
    request.MatrixTexts["grid"] = "";
    const TAnalysisOutcome missing = RunAnalysis(*FindAnalysis("study"), request);
    EXPECT_EQ(missing.BadKey, "grid");
    EXPECT_NE(missing.Message.find("The study analysis needs the Grid of conditions"),
              std::string::npos)
        << missing.Message;
}

// Blanks around cells, any order of the columns and empty cells of the
// columns that do not apply are taken; the defaults fill the rest (less and
// two-sided, alpha 0.05, 1000 runs, 10000 for rsdt), and the measure is the
// Type I error where the null hypothesis holds (the same effect on both
// tasks), the power elsewhere.
TEST(StudyGrid, AcceptedGridTakesTheDefaults) {
    const TAnalysisOutcome outcome = RunGrid("effect_y, effect, r ,test,n,effect_x, runs\n"
                                             "0,,0.5,udt,10,0,40\n"
                                             " , 0 ,, deficit ,10,,\n"
                                             "-1,,0.5,rsdt,10,-1,\n"
                                             "0,,0.5,rsdt,10,-1,30\n");
    ASSERT_EQ(outcome.Status, TOutcomeStatus::Done) << outcome.Message;
    const TResultValue* conditions = FindResult(outcome.Values, "Conditions");
    ASSERT_NE(conditions, nullptr);
    ASSERT_EQ(conditions->Members.size(), 4U);
    const auto member = [&](int i, const char* key) {
        return FindResult(conditions->Members[static_cast<std::size_t>(i)].Members, key);
    };
    EXPECT_EQ(member(0, "Alternative")->Text, "two-sided");
    EXPECT_EQ(member(1, "Alternative")->Text, "less");
    EXPECT_EQ(member(1, "Runs")->Integer, 1000);
    EXPECT_EQ(member(2, "Runs")->Integer, 10000);
    EXPECT_EQ(member(1, "Alpha")->Number, 0.05);
    EXPECT_EQ(member(0, "Measure")->Text, "Type I error");
    EXPECT_EQ(member(2, "Measure")->Text, "Type I error");
    EXPECT_EQ(member(3, "Measure")->Text, "power");
    EXPECT_EQ(FindResult(outcome.Values, "Runs")->Integer, 40 + 1000 + 10000 + 30);
    // The table has a row per condition after its header.
    EXPECT_EQ(outcome.Table.size(), 5U);
    EXPECT_EQ(outcome.Table[0][16], "coverage");
    EXPECT_EQ(outcome.Table[1][16], "none");
    EXPECT_NE(outcome.Table[2][16], "none");
    EXPECT_EQ(outcome.Table[3][16], "none");
}

} // namespace

namespace {

// The interval's level is spelled "level" in a grid as on the command line;
// "confidence" names the same column, and the two together are one column
// named twice.
TEST(StudyGrid, LevelIsTheConfidenceColumn) {
    const TAnalysisOutcome level = RunGrid("test,n,level\ndeficit,10,0.9\n");
    const TAnalysisOutcome confidence = RunGrid("test,n,confidence\ndeficit,10,0.9\n");
    const TAnalysisOutcome neither = RunGrid("test,n\ndeficit,10\n");
    ASSERT_EQ(TOutcomeStatus::Done, level.Status) << level.Message;
    ASSERT_EQ(TOutcomeStatus::Done, confidence.Status) << confidence.Message;
    EXPECT_EQ(confidence.Table, level.Table);
    EXPECT_EQ(confidence.ReportLines, level.ReportLines);
    EXPECT_NE(neither.Table, level.Table); // the level reaches the condition
    const TAnalysisOutcome both = RunGrid("test,n,level,confidence\ndeficit,10,0.9,0.9\n");
    EXPECT_EQ(TOutcomeStatus::BadInput, both.Status);
    EXPECT_NE(std::string::npos, both.Message.find("named twice")) << both.Message;
}

} // namespace
