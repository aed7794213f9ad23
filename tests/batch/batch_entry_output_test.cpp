// The CSV of a batch of an entry other than the dissociation: the results
// flattened into named columns, and the header that waits for the first
// analysed row.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_output.h"

namespace {

TEST(FlatResults, NamesEveryKindOfResult) {
    const std::vector<TResultValue> values = {
        TextValue("Analysis", "x"),
        NumberValue("T", -0.5),
        IntegerValue("Df", 27),
        FlagValue("Collapsed", true),
        IntervalValue("PercentInterval", 1.25, 2.5),
        IntervalValue("Range", -1, 1),
        GroupValue("Tests", {GroupValue("a", {NumberValue("Z", 0.25)}), IntegerValue("N", 3)}),
        GroupValue("Inputs", {NumberValue("ControlMean", 100)}),
        TextValue("Version", "1"),
    };
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Analysis", "x"},
        {"T", "-0.5"},
        {"Df", "27"},
        {"Collapsed", "true"},
        {"PercentLower", "1.25"},
        {"PercentUpper", "2.5"},
        {"RangeLower", "-1"},
        {"RangeUpper", "1"},
        {"Tests.a.Z", "0.25"},
        {"Tests.N", "3"},
    };
    EXPECT_EQ(FlatResults(values), expected);
    // Full precision: the text reads back to the same double.
    const auto tenth = FlatResults({NumberValue("V", 0.1)});
    EXPECT_EQ(std::stod(tenth.front().second), 0.1);
}

class EntryCsv : public ::testing::Test {
protected:
    void SetUp() override {
        auto plan = std::make_shared<TBatchPlan>();
        plan->Entry = FindAnalysis("deficit");
        ASSERT_NE(plan->Entry, nullptr);
        layout_.Names = {"Id", "PatientScore"};
        layout_.Plan = plan;
    }
    static TBatchCase Row(const std::string& id, bool analysed) {
        TBatchCase row;
        row.Fields = {id, "70"};
        row.Analysed = analysed;
        if (analysed)
            row.Outcome.Values = {NumberValue("T", -2), NumberValue("PatientScore", 70),
                                  IntervalValue("ZInterval", -3, -1)};
        else
            row.Error = "bad\rvalue";
        return row;
    }
    TBatchLayout layout_;
};

// Rows with errors before the first analysed row wait for it, and keep the
// header's width; a result named as an input column is not repeated.
TEST_F(EntryCsv, HeaderWaitsForTheFirstAnalysedRow) {
    std::ostringstream out;
    TCsvBatchOutput csv(out);
    csv.Begin(layout_);
    csv.Row(Row("a", false));
    EXPECT_EQ(out.str(), "");
    csv.Row(Row("b", true));
    csv.Row(Row("c", false));
    csv.End();
    EXPECT_EQ(out.str(), "Id,PatientScore,T,ZLower,ZUpper,Error\n"
                         "a,70,,,,bad value\n"
                         "b,70,-2,-3,-1,\n"
                         "c,70,,,,bad value\n");
}

TEST_F(EntryCsv, BatchWithoutAnalysedRowHasNoResultColumns) {
    std::ostringstream out;
    TCsvBatchOutput csv(out);
    csv.Begin(layout_);
    csv.Row(Row("a", false));
    csv.End();
    EXPECT_EQ(out.str(), "Id,PatientScore,Error\na,70,bad value\n");
}

} // namespace
