// Reading and writing the batch's CSV files.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "batch/batch_csv.h"

namespace {

// Feeds CSV texts held in memory to TCsvReader and compares the records, their line numbers and
// the errors with tables of expected values. ReadAll drains a reader into a vector and lets
// EBatchFileError pass to the caller, so the fault tests catch it around that call. CsvLine is
// checked against a literal line and by reading its output back. TEndless stands in for an input
// without end, to bound how much the reader takes before it gives up.
std::vector<TCsvRecord> ReadAll(const std::string& text, char delimiter = ',') {
    std::istringstream in(text);
    TCsvReader reader(in, delimiter);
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
    // The offset counts bytes of the input, so it includes the three bytes of the mark and the
    // skipped lines, though none of them reach a field.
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
    // Quotes appear just where a field holds a comma, a quote, a line break or outer spaces; the
    // empty field and the number stay bare.
    const Fields fields = {"plain", "a,b", "say \"hi\"", "two\nlines", " padded ", "", "-1.5"};
    const std::string line = CsvLine(fields);
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded \",,-1.5\n");
    const auto records = ReadAll(line + line);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Fields, fields);
    EXPECT_EQ(records[1].Fields, fields);
}

// ';' is the separator when asked for, or when the header holds ';' and no
// ','; a ',' then belongs to the field (a decimal comma).
TEST(BatchCsv, SemicolonSeparatedFiles) {
    // A delimiter of 0 leaves the choice to the header. In the third case the header holds both
    // signs, so ',' wins and 1;5 stays one field; in the fourth the forced ',' splits 1,5;2 into 1
    // and 5;2.
    const struct {
        std::string text;
        char delimiter;
        char found;
        Fields row;
    } cases[] = {
        {"a;b\n1,5;\"x;y\"\n", 0, ';', {"1,5", "x;y"}},
        {"a;b\n1,5;2\n", ';', ';', {"1,5", "2"}},
        {"a,b;c\n1;5,2\n", 0, ',', {"1;5", "2"}},
        {"a;b\n1,5;2\n", ',', ',', {"1", "5;2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        TCsvReader reader(in, c.delimiter);
        TCsvRecord record;
        ASSERT_TRUE(reader.Next(record));
        ASSERT_TRUE(reader.Next(record));
        EXPECT_EQ(reader.Delimiter(), c.found);
        EXPECT_EQ(record.Fields, c.row);
    }
    EXPECT_EQ(CsvLine({"1,5", "x;y"}, ';'), "1,5;\"x;y\"\n");
}

// A source of the same byte without end, as /dev/zero.
class TEndless : public std::streambuf {
public:
    explicit TEndless(char c) : block_(1 << 16, c) {}
    std::size_t Given() const { return given_; }

protected:
    // Called when the block is used up: it offers the same block again and never reports an end,
    // so only the reader's own limits can stop it.
    int_type underflow() override {
        given_ += block_.size();
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return traits_type::to_int_type(block_[0]);
    }

private:
    std::string block_;
    std::size_t given_ = 0;
};

// An over-long record or field is refused at once with its line, having read
// no more than a record's limit beyond it.
TEST(BatchCsv, OverlongRecordsAndFieldsAreRefusedWithTheirLine) {
    const std::string start = "a,b\n1,2\n";
    const std::string wide_field(MaxCsvFieldBytes + 1, 'x');
    const std::string near_field(MaxCsvFieldBytes - 10, 'x');
    // Built from fields that are each within the field limit, so that the record limit is the one
    // to trip.
    std::string long_record;
    while (long_record.size() <= MaxCsvRecordBytes)
        long_record += near_field + ",";
    const struct {
        std::string text;
        long line;
        std::string message;
    } cases[] = {
        {start + wide_field + ",1\n", 3, "a field is longer than 64 KiB"},
        {start + "\"" + near_field + "\n" + near_field + "\",1\n", 4,
         "a field is longer than 64 KiB"},
        {start + "1,\"" + wide_field, 3, "a field is longer than 64 KiB"},
        {start + long_record + "\n", 3, "the line is longer than 1 MiB"},
        {start + "1,\"a\nb\"," + long_record, 4,
         "the record that starts on line 3 is longer than 1 MiB"},
        {start + std::string(MaxCsvFields, ',') + "\n", 3, "a row has more than 16384 fields"},
        {wide_field + "\n", 1, "a field is longer than 64 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ReadAll(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EBatchFileError& e) {
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.message);
        }
    }
    // Exactly at the limits is accepted.
    const std::string widest(MaxCsvFieldBytes, 'x');
    EXPECT_EQ(ReadAll("a,b\n" + widest + ",1\n")[1].Fields[0], widest);
    // One comma fewer than the limit gives exactly MaxCsvFields empty fields; the refused case
    // above has one more.
    EXPECT_EQ(ReadAll("a\n" + std::string(MaxCsvFields - 1, ',') + "\n")[1].Fields.size(),
              MaxCsvFields);

    for (char c : {'\0', ',', '"'}) {
        SCOPED_TRACE(static_cast<int>(c));
        TEndless endless(c);
        std::istream in(&endless);
        TCsvReader reader(in);
        TCsvRecord record;
        EXPECT_THROW(reader.Next(record), EBatchFileError);
        // The source counts whole blocks of 65536 bytes, hence one block of slack.
        EXPECT_LE(endless.Given(), MaxCsvRecordBytes + (1 << 16));
    }
}

} // namespace
