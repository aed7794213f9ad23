// Reading and writing the batch's CSV files.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_csv.h"

namespace {

std::vector<TCsvRecord> ReadAll(const std::string& text) {
    std::istringstream in(text);
    TCsvReader reader(in);
    std::vector<TCsvRecord> records;
    TCsvRecord record;
    while (reader.Next(record))
        records.push_back(record);
    return records;
}

using Fields = std::vector<std::string>;

TEST(BatchCsv, ReadsQuotedFieldsCrlfByteOrderMarkAndBlankLines) {
    const std::string text = "\xEF\xBB\xBF"
                             "Id,Note\r\n"
                             "\r\n"
                             "a, spaced \r\n"
                             "\"b,1\",\"said \"\"no\"\"\"\r\n"
                             "   \n"
                             "c,\"two\r\nlines\"\r\n"
                             " d ,\r\n"
                             "e,last without line end";
    const auto records = ReadAll(text);
    ASSERT_EQ(records.size(), 6u);
    const struct {
        long line;
        Fields fields;
    } expected[] = {
        {1, {"Id", "Note"}},        {3, {"a", " spaced "}}, {4, {"b,1", "said \"no\""}},
        {6, {"c", "two\r\nlines"}}, {8, {" d ", ""}},       {9, {"e", "last without line end"}},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].Line, expected[i].line);
        EXPECT_EQ(records[i].Fields, expected[i].fields);
    }
    EXPECT_EQ(records.back().EndOffset, text.size());
}

TEST(BatchCsv, FaultyQuotingIsReportedWithItsLine) {
    const struct {
        std::string text;
        long line;
    } cases[] = {
        {"a,b\n1,2\n3,x\"y\n", 3},
        {"a,b\n\"1\"x,2\n", 2},
        {"a,b\n1,2\n\n3,\"open\n4,5\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadAll(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EBatchFileError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
                << e.what();
        }
    }
}

TEST(BatchCsv, WrittenLinesReadBackUnchanged) {
    const Fields fields = {"plain", "a,b", "say \"hi\"", "two\nlines", " padded ", "", "-1.5"};
    const std::string line = CsvLine(fields);
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded \",,-1.5\n");
    const auto records = ReadAll(line + line);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Fields, fields);
    EXPECT_EQ(records[1].Fields, fields);
}

} // namespace
