// Raw control data: summaries against hand computation, rows left out for a
// missing value, the CSV forms that spreadsheets write, and the errors that
// name the column.
#include "analysis/shared/control_data.h"
#include "analysis/shared/kept_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <streambuf>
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
         "that is not a number on line 3: \"x4\""},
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

// Task and covariate columns together: every pair's correlation from the rows
// complete on all columns, against sums of squares and products by hand.
TEST(ControlData, CorrelationMatrixOfSeveralColumns) {
    // Row 3 lacks z only: it is left out for (x, y, z), so x and y keep the
    // four rows of the test above.
    const std::string csv = "x,y,z\n"
                            "10,20,1\n"
                            "12,23,2\n"
                            "14,25,\n"
                            "9,19,3\n"
                            "15,26,4\n";
    const TControlSummary s = SummarizeControlData(csv, {"x", "y", "z"}, 4);
    EXPECT_EQ(4, s.N);
    EXPECT_EQ(1, s.RowsLeftOut);
    // SS: x 21, y 30, z 5; SP: xy 25, xz 6, yz 7.
    EXPECT_DOUBLE_EQ(2.5, s.Means[2]);
    EXPECT_DOUBLE_EQ(std::sqrt(5.0 / 3), s.Sds[2]);
    const double expected[9] = {
        1, 25 / std::sqrt(21.0 * 30), 6 / std::sqrt(21.0 * 5), 25 / std::sqrt(21.0 * 30),
        1, 7 / std::sqrt(30.0 * 5),   6 / std::sqrt(21.0 * 5), 7 / std::sqrt(30.0 * 5),
        1};
    ASSERT_EQ(9u, s.Correlations.size());
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(expected[i], s.Correlations[i]) << i;
    }
    EXPECT_EQ(s.Correlation, s.Correlations[1]);
    EXPECT_EQ(s.Correlations[2], s.Correlations[6]);
    // The pair of the first two columns is the one the two-column summary gives.
    EXPECT_EQ(s.Correlation,
              SummarizeControlData("x,y\n10,20\n12,23\n9,19\n15,26\n", {"x", "y"}).Correlation);

    struct Case {
        std::string csv;
        std::vector<std::string> columns;
        std::size_t minimum_rows;
        std::string message_part;
    };
    const Case cases[] = {
        {csv,
         {"x", "y", "z"},
         5,
         "4 complete rows for columns \"x\", \"y\" and \"z\": at least 5 are needed with 2 "
         "covariates"},
        {"a,b,c\n1,5,2\n2,3,4\n3,9,6\n",
         {"a", "b", "c"},
         3,
         "Columns \"a\" and \"c\" of the controls file are perfectly correlated"},
        {"a,b\n1,5\n2,3\n3,9\n", {"a", "b", "a"}, 3, "\"a\" of the controls file is named twice"},
    };
    for (const Case& c : cases) {
        try {
            SummarizeControlData(c.csv, c.columns, c.minimum_rows);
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

// Faults of the file are refused with the line of the file they stand on
// (blank lines and a header counted), and a value is quoted at most 40
// characters long.
TEST(ControlData, FaultsOfTheFileNameTheirLine) {
    const std::string long_value(100000, '7');
    struct Case {
        std::string csv;
        std::vector<std::string> columns;
        std::string message;
    };
    const Case cases[] = {
        // Line 7 of the file is the fourth data row after two blank lines.
        {"a\n1\n\n2\n\n3\nx\n",
         {"a"},
         "Column \"a\" of the controls file holds a value that is not a number on line 7: "
         "\"x\"."},
        // An unclosed quote is refused where it opens, not read to the end.
        {"a\n1\n\"2\n3\n4\n5\n",
         {"a"},
         "The controls file cannot be read: line 3: a quoted field has no closing quote."},
        {"a\n1\n\"2\"x\n3\n",
         {"a"},
         "The controls file cannot be read: line 3: a quote inside a field that is not quoted, "
         "or text after a closing quote."},
        {"a\n1\n2\n" + std::string(41, 'y') + "\u00e4\n",
         {"a"},
         "not a number on line 4: \"" + std::string(40, 'y') + "...\"."},
        {"a\n1\n2\n" + std::string(39, 'y') + "\u00e4\n",
         {"a"},
         "not a number on line 4: \"" + std::string(39, 'y') + "...\"."},
        {"a,b,a\n1,2,3\n2,3,4\n3,5,5\n",
         {"a"},
         "The header of the controls file (line 1) names the column \"a\" twice (fields 1 "
         "and 3)"},
        {"a\n1\n2\n" + long_value + "\n",
         {"a"},
         "The controls file cannot be read: line 4: a field is longer than 64 KiB."},
        {"a,b\n1,2\n" +
             [] {
                 std::string line;
                 for (int field = 0; field < 10500; ++field) {
                     line += std::string(199, '1') + ",";
                 }
                 return line;
             }(),
         {"a"},
         "The controls file cannot be read: line 3: the line is longer than 1 MiB."},
        {"a\n1.7e308\n-1.7e308\n1.7e308\n",
         {"a"},
         "Column \"a\" of the controls file holds values too large to summarize"},
        {"a\n1\n2\n1e400\n", {"a"}, "not a number on line 4: \"1e400\"."},
        // A field beyond the header's is never ignored.
        {"a,b\n1,2\n3,4,5\n6,7\n",
         {"a"},
         "Line 3 of the controls file is refused: it has 3 fields where the header names 2 "
         "columns."},
        // A file of one column with decimal commas reads two ways.
        {"Gedaechtnis\r\n100,5\r\n98\r\n97,5\r\n99\r\n",
         {"Gedaechtnis"},
         "Line 2 of the controls file is refused: \"100,5\" reads two ways: as 100.5 in a file "
         "of one column with a decimal comma, or as two fields separated by a comma"},
        {"a;b\n1;2\n3;4;5\n",
         {"a"},
         "Line 3 of the controls file is refused: it has 3 fields where the header names 2 "
         "columns."},
    };
    for (const Case& c : cases) {
        try {
            SummarizeControlData(c.csv, c.columns);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EControlDataError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
        }
    }
}

// A file separated by semicolons, with decimal commas and a quoted header
// holding a comma, gives the summaries of its comma-separated twin.
TEST(ControlData, SemicolonsAndDecimalCommasAsASpreadsheetWritesThem) {
    const TControlSummary comma =
        SummarizeControlData("\"Benennung, Bilder\",b\n1.5,2\n2.25,3\n4,7.5\n",
                             {"Benennung, Bilder", "b"});
    const TControlSummary semicolon =
        SummarizeControlData("\"Benennung, Bilder\";b\n1,5;2\n2,25;3\n4;7,5\n",
                             {"Benennung, Bilder", "b"});
    EXPECT_EQ(3, semicolon.N);
    EXPECT_EQ(comma.Means, semicolon.Means);
    EXPECT_EQ(comma.Sds, semicolon.Sds);
    EXPECT_EQ(comma.Correlation, semicolon.Correlation);
    EXPECT_DOUBLE_EQ(7.75 / 3, semicolon.Means[0]);
}

// A stream that cannot be read twice (a pipe) keeps the values of its one
// pass and gives the same bits as a file read twice.
TEST(ControlData, AStreamReadOnceGivesTheSameSummaries) {
    class TOnePassBuffer : public std::stringbuf {
    public:
        explicit TOnePassBuffer(const std::string& text) : std::stringbuf(text) {}

    protected:
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
            return pos_type(off_type(-1));
        }
        pos_type seekpos(pos_type, std::ios_base::openmode) override {
            return pos_type(off_type(-1));
        }
    };
    // 1000 rows, and 600,000, whose values outgrow the memory kept for them.
    for (const int rows : {1000, 600'000}) {
        SCOPED_TRACE(rows);
        std::string csv = "x,y\n";
        for (int i = 0; i < rows; ++i) {
            csv += std::to_string(1000000 + i * 0.37) + "," + std::to_string((i * 7919LL) % 113) +
                   "\n";
        }
        TOnePassBuffer buffer(csv);
        std::istream pipe(&buffer);
        const TControlSummary once = SummarizeControlData(pipe, {"x", "y"});
        const TControlSummary twice = SummarizeControlData(csv, {"x", "y"});
        EXPECT_EQ(rows, once.N);
        EXPECT_EQ(twice.Means, once.Means);
        EXPECT_EQ(twice.Sds, once.Sds);
        EXPECT_EQ(twice.Correlations, once.Correlations);
    }
}

// The decimal mark given, a file of one column with decimal commas is read
// as one: the mean of 100.5, 98, 97.5 and 99.
TEST(ControlData, AGivenDecimalCommaReadsAFileOfOneColumn) {
    TCsvFormat format;
    format.Decimal = ',';
    const TControlSummary summary = SummarizeControlData(
        "Gedaechtnis\r\n100,5\r\n98\r\n97,5\r\n99\r\n", {"Gedaechtnis"}, 3, format);
    EXPECT_EQ(4, summary.N);
    EXPECT_EQ(98.75, summary.Means[0]);
}

// A file saved in Windows-1252 (a spreadsheet's CSV on Windows) has its
// column found by the name typed in UTF-8, and the summary says how it was
// read; a file in UTF-8 says nothing.
TEST(ControlData, AWindows1252FileIsDecodedAndSaysSo) {
    const TControlSummary windows = SummarizeControlData("Ged\xe4"
                                                         "chtnis;Alter\n100,5;70\n98;71\n97,5;75\n",
                                                         {"Ged\u00e4chtnis"});
    EXPECT_EQ(3, windows.N);
    EXPECT_TRUE(windows.ReadAsWindows1252);
    const TControlSummary utf8 = SummarizeControlData(
        "Ged\u00e4chtnis;Alter\n100,5;70\n98;71\n97,5;75\n", {"Ged\u00e4chtnis"});
    EXPECT_FALSE(utf8.ReadAsWindows1252);
    EXPECT_EQ(windows.Means, utf8.Means);
    EXPECT_EQ(windows.Sds, utf8.Sds);
}

// A column name typed with a combining mark finds the column whose header
// writes the precomposed letter, and the other way round.
TEST(ControlData, ColumnNamesCompareInTheirComposedForm) {
    const std::string csv = "Ged\u00e4chtnis,Alter\n100,70\n98,71\n97,75\n";
    const TControlSummary typed = SummarizeControlData(csv, {"Geda\u0308chtnis"});
    EXPECT_EQ(3, typed.N);
    EXPECT_EQ(typed.Means, SummarizeControlData(csv, {"Ged\u00e4chtnis"}).Means);
    const TControlSummary header =
        SummarizeControlData("Geda\u0308chtnis,Alter\n100,70\n98,71\n97,75\n", {"Ged\u00e4chtnis"});
    EXPECT_EQ(typed.Means, header.Means);
}

// The values of a pipe's first pass come back in order with every bit, the
// rows that went to the temporary file after those held in memory.
TEST(ControlData, KeptValuesComeBackBitForBit) {
    TKeptValues kept;
    const std::size_t rows = 700'000; // 2.1 million values: past the million in memory
    std::vector<double> row(3);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t k = 0; k < 3; ++k) {
            row[k] = std::ldexp(static_cast<double>(r * 3 + k) + 0.1, -static_cast<int>(k));
        }
        kept.Append(row.data(), row.size());
    }
    std::size_t r = 0;
    bool same = true;
    kept.ForEach(3, [&](const double* values) {
        for (std::size_t k = 0; k < 3; ++k) {
            same = same && values[k] == std::ldexp(static_cast<double>(r * 3 + k) + 0.1,
                                                    -static_cast<int>(k));
        }
        ++r;
    });
    EXPECT_EQ(r, rows);
    EXPECT_TRUE(same);
}

} // namespace
