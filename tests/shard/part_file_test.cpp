// The part files' fields and header: any bytes pass unchanged, and a part
// cut short, damaged or of another run is told apart.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>

#include "cli/part_file.h"

namespace {

// Returns a new header on each call, so a test can change its copy freely. The index must lie
// within the count, here 2 of 3, for the reader to accept it.
TPartHeader SomeHeader() {
    TPartHeader header;
    header.Kind = "batch";
    header.Version = "9.8.7";
    header.Index = 2;
    header.Count = 3;
    header.Command = {"batch", "cases;v2.csv", "--format", "json", "--combined"};
    header.Inputs = {{"cases;v2.csv", "0123456789abcdef"}};
    return header;
}

TEST(PartFile, FieldsAndHeaderReadBackAsWritten) {
    // Each value could upset a reader that looks for delimiters: line feeds, a NUL, text shaped
    // like a length prefix, bytes that are not UTF-8. The NUL string needs its explicit length of
    // 10, or construction would stop after "nul".
    const std::vector<std::string> fields = {
        "", "plain", std::string("nul\0inside", 10), "line\nbreak\r\n", "12:not a length",
        std::string(100'000, 'x'), "\xff\xfe"};
    std::stringstream stream;
    TPartWriter writer(stream);
    writer.Header(SomeHeader());
    for (const std::string& field : fields)
        writer.Field(field);
    writer.Number(-42);
    writer.Number(9'000'000'000'000'000'000);
    // The lowest value has no positive counterpart in 64 bits, so reading the digits first and
    // negating afterwards would overflow.
    writer.Number(std::numeric_limits<std::int64_t>::min());

    TPartReader reader(stream);
    const TPartHeader header = reader.Header();
    // An empty text means that the parts match. The index does not enter into that comparison, so
    // it is checked separately below.
    EXPECT_EQ(PartMismatch(SomeHeader(), header), "");
    EXPECT_EQ(header.Index, 2);
    EXPECT_EQ(header.Count, 3);
    EXPECT_EQ(header.Command, SomeHeader().Command);
    // Fields carry no names, so they must be read in exactly the order they were written.
    for (const std::string& field : fields)
        EXPECT_EQ(reader.Field(), field);
    EXPECT_EQ(reader.Number(), -42);
    EXPECT_EQ(reader.Number(), 9'000'000'000'000'000'000);
    EXPECT_EQ(reader.Number(), std::numeric_limits<std::int64_t>::min());
    // The end must throw, since an empty string is a valid field and could not signal it.
    EXPECT_THROW(reader.Field(), EPartFileError); // at the end
}

TEST(PartFile, RefusesWhatIsNotAWholePart) {
    std::stringstream whole;
    TPartWriter(whole).Header(SomeHeader());
    const std::string text = whole.str();
    // A field is its byte count, a colon, the bytes and a line feed; "tarvelin-part" has 13 bytes.
    // The handmade headers then give format, kind, version, index and count, so "1:5" and "1:4"
    // claim shard 5 of 4. Twenty nines exceed 64 bits, and the oversized length in the last case
    // must be refused as a number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Id,ControlMeanX\n", "not a part file"},
        {"", "not a part file"},
        {text.substr(0, text.size() - 7), "damaged"},      // cut inside the last field
        {text.substr(0, text.size() - 1), "damaged"},      // its line feed lost
        {"13:tarvelin-part\n1:2\n", "another form"},       // a later format
        {"13:tarvelin-part\n1:1\n5:batch\n1:v\n1:5\n1:4\n", "not I of N"},
        {"13:tarvelin-part\n1:1\n5:batch\n1:v\n1:x\n", "not a count"},
        {"13:tarvelin-part\n1:1\n5:batch\n1:v\n20:99999999999999999999\n", "not a count"},
        {"13:tarvelin-part\n99999999999:x", "not a number"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes.substr(0, 30));
        std::istringstream in(bytes);
        TPartReader reader(in);
        try {
            reader.Header();
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "read as a header";
        } catch (const EPartFileError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(PartFile, TellsWhyAPartBelongsToAnotherRun) {
    const TPartHeader first = SomeHeader();
    const std::vector<std::pair<std::function<void(TPartHeader&)>, std::string>> cases = {
        {[](TPartHeader& h) { h.Kind = "power"; }, "of a power run"},
        {[](TPartHeader& h) { h.Version = "9.8.8"; }, "written by tarvelin-cli 9.8.8"},
        {[](TPartHeader& h) { h.Command.pop_back(); }, "command differs"},
        {[](TPartHeader& h) { h.Inputs[0].second = "fedcba9876543210"; }, "other contents"},
        {[](TPartHeader& h) { h.Inputs.clear(); }, "inputs differ"},
        {[](TPartHeader& h) { h.Count = 4; }, "one of 4 shards, not of 3"},
        // Another shard of the same run belongs.
        {[](TPartHeader& h) { h.Index = 1; }, ""},
    };
    for (const auto& [change, message] : cases) {
        // Starting from a fresh copy keeps the changes from adding up, so each message comes from
        // one difference.
        TPartHeader other = first;
        change(other);
        const std::string mismatch = PartMismatch(first, other);
        // An empty message needs its own check, because find("") succeeds in any string and would
        // let a wrongly reported mismatch pass.
        if (message.empty())
            EXPECT_EQ(mismatch, "");
        else
            EXPECT_NE(mismatch.find(message), std::string::npos) << mismatch;
    }
}

} // namespace
