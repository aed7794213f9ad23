// Raw control data: summaries against hand computation, rows left out for a
// missing value, the CSV forms that spreadsheets write, and the errors that
// name the column.
#include "analysis/control_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(ControlData, SummariesOfTheCompleteRows) {
    // Row 3 lacks y and row 5 holds NA in x: both are left out for (x, y);
    // x alone keeps row 3.
    const std::string csv = "id,x,y\n"
                            "1,10,20\n"
                            "2,12,23\n"
                            "3,14,\n"
                            "4,9,19\n"
                            "5,NA,30\n"
                            "6,15,26\n";
    const TControlSummary both = SummarizeControlData(csv, {"x", "y"});
    EXPECT_EQ(4, both.N);
    EXPECT_EQ(2, both.RowsLeftOut);
    // x: 10 12 9 15, mean 11.5, SS 21; y: 20 23 19 26, mean 22, SS 30; SP 25.
    EXPECT_DOUBLE_EQ(11.5, both.Means[0]);
    EXPECT_DOUBLE_EQ(22, both.Means[1]);
    EXPECT_DOUBLE_EQ(std::sqrt(21.0 / 3), both.Sds[0]);
    EXPECT_DOUBLE_EQ(std::sqrt(30.0 / 3), both.Sds[1]);
    EXPECT_DOUBLE_EQ(25 / std::sqrt(21.0 * 30), both.Correlation);

    const TControlSummary x = SummarizeControlData(csv, {"x"});
    EXPECT_EQ(5, x.N);
    EXPECT_EQ(1, x.RowsLeftOut);
    EXPECT_DOUBLE_EQ(12, x.Means[0]);
}

TEST(ControlData, ReadsQuotedFieldsCrlfAndAByteOrderMark) {
    const std::string csv = "\xEF\xBB\xBF\"name, first\",\"score\"\r\n"
                            "\"Smith, A\",\"1e1\"\r\n"
                            "\"O\"\"Neil\", 12.5 \r\n"
                            "\r\n"
                            "x,-2.5\r\n";
    const TControlSummary s = SummarizeControlData(csv, {"score"});
    EXPECT_EQ(3, s.N);
    EXPECT_EQ(0, s.RowsLeftOut);
    EXPECT_DOUBLE_EQ(20.0 / 3, s.Means[0]);
}

TEST(ControlData, ErrorsNameTheColumn) {
    struct Case {
        std::string csv;
        std::vector<std::string> columns;
        std::string message_part;
    };
    const Case cases[] = {
        {"a,b\n1,2\n", {"c"}, "no column \"c\" (its columns: \"a\", \"b\")"},
        {"a,b\n1,2\n3,x4\n5,6\n",
         {"a", "b"},
         "Column \"b\" of the controls file holds a value "
         "that is not a number in data row 2: \"x4\""},
        {"a\n1\n2\n", {"a"}, "2 complete rows for column \"a\": at least 3 are needed"},
        {"a,b\n1,\n2,3\n4,5\n", {"a", "b"}, "2 complete rows for columns \"a\" and \"b\""},
        {"a\n7\n7\n7\n", {"a"}, "Column \"a\" of the controls file has a standard deviation of 0"},
        {"a,b\n1,2\n2,4\n3,6\n",
         {"a", "b"},
         "\"a\" and \"b\" of the controls file are perfectly "
         "correlated"},
        {"", {"a"}, "The controls file is empty"},
    };
    for (const Case& c : cases) {
        try {
            SummarizeControlData(c.csv, c.columns);
            ADD_FAILURE() << "no error for " << c.message_part;
        } catch (const EControlDataError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message_part)) << e.what();
        }
    }
}

// A large common offset does not cost the standard deviation its digits.
TEST(ControlData, TwoPassSumsKeepTheDigitsOfAnSdUnderALargeMean) {
    const std::string csv = "a\n1000000001\n1000000002\n1000000003\n";
    const TControlSummary s = SummarizeControlData(csv, {"a"});
    EXPECT_DOUBLE_EQ(1, s.Sds[0]);
    EXPECT_DOUBLE_EQ(1000000002, s.Means[0]);
}

} // namespace
