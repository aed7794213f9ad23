// The part files' fields and header: any bytes pass unchanged, and a part
// cut short, damaged or of another run is told apart.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <sstream>

#include "distributed/part_file.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// The largest single allocation since it was last set to 0.
std::atomic<std::size_t> LargestAllocation{0};

} // namespace

// Every allocation of this test program passes through here, so that a test
// can see the largest one. (GCC sees the malloc and free of a replaced
// operator new and delete as a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    std::size_t largest = LargestAllocation.load();
    while (size > largest && !LargestAllocation.compare_exchange_weak(largest, size)) {
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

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

// A whole part: the header, fields, "end", the checksum.
std::string SomePart(const std::vector<std::string>& fields = {"3", "512"}) {
    std::ostringstream out;
    TPartWriter writer(out);
    writer.Header(SomeHeader());
    for (const std::string& field : fields)
        writer.Field(field);
    writer.Field("end");
    writer.Seal();
    return out.str();
}

// bytes with a checksum field that matches them, as a forger or a faulty
// writer would make it: the reader must still refuse a malformed body.
std::string Sealed(const std::string& bytes) {
    const std::uint64_t hash = XXH3_64bits(bytes.data(), bytes.size());
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return bytes + "16:" + digits + "\n";
}

// The message of reading bytes as a part, header and all fields; "" when it
// reads.
std::string ReadingError(const std::string& bytes, int fields = 0) {
    try {
        TPartReader reader(bytes);
        reader.Header();
        for (int i = 0; i < fields; ++i)
            reader.Field();
        reader.Expect("end");
        reader.ExpectFinished();
        return "";
    } catch (const EPartFileError& e) {
        return e.what();
    }
}

TEST(PartFile, FieldsAndHeaderReadBackAsWritten) {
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
    writer.Number(std::numeric_limits<std::int64_t>::min());
    writer.Seal();

    TPartReader reader(stream);
    const TPartHeader header = reader.Header();
    EXPECT_EQ(PartMismatch(SomeHeader(), header), "");
    EXPECT_EQ(header.Index, 2);
    EXPECT_EQ(header.Count, 3);
    EXPECT_EQ(header.Command, SomeHeader().Command);
    for (const std::string& field : fields)
        EXPECT_EQ(reader.Field(), field);
    EXPECT_EQ(reader.Number(), -42);
    EXPECT_EQ(reader.Number(), 9'000'000'000'000'000'000);
    EXPECT_EQ(reader.Number(), std::numeric_limits<std::int64_t>::min());
    reader.ExpectFinished();
    EXPECT_THROW(reader.Field(), EPartFileError); // the checksum is no field
}

TEST(PartFile, RefusesWhatIsNotAWholePart) {
    const std::string part = SomePart();
    const std::string body = part.substr(0, part.size() - 20);
    const std::string older = "13:tarvelin-part\n1:1\n5:batch\n1:v\n1:1\n1:1\n1:0\n1:0\n3:end\n";
    std::string edited = part; // a count changed, as by sed 's/^3:512$/3:612/'
    edited.replace(edited.find("3:512\n"), 6, "3:612\n");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Id,ControlMeanX\n", "not a part file"},
        {"", "not a part file"},
        {older, "written by an older version of tarvelin-cli, whose parts carry no checksum"},
        {"13:tarvelin-part\n1:3\n", "another form"},
        {"13:tarvelin-part\n99999999999:x", "another form"},
        {part.substr(0, part.size() - 7), "does not end with its checksum"},
        {part.substr(0, part.size() - 1), "does not end with its checksum"},
        {body, "does not end with its checksum"},
        {part + "\n", "does not end with its checksum"},
        {part + "7:trailer\n", "does not end with its checksum"},
        {part + part.substr(part.size() - 20), "does not match its checksum"},
        {edited, "does not match its checksum"},
        // A matching checksum over bytes no writer makes.
        {Sealed(body + "3:end\n"), "goes on after its end"},
        {Sealed("13:tarvelin-part\n1:2\n5:batch\n1:v\n1:5\n1:4\n"), "not I of N"},
        {Sealed("13:tarvelin-part\n1:2\n5:batch\n1:v\n1:x\n"), "not a count"},
        {Sealed("13:tarvelin-part\n1:2\n5:batch\n1:v\n20:99999999999999999999\n"), "not a count"},
        {Sealed("13:tarvelin-part\n1:2\n5:batch\n1:v\n1:1\n1:1\n10:2000000000\n"), "out of range"},
        {Sealed("13:tarvelin-part\n1:2\n5:batch\n1:v\n1:1\n1:1\n1:0\n1:0\n9999999999:x"),
         "cut inside a field"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes.substr(0, 30));
        const std::string error = ReadingError(bytes, 2);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_EQ(ReadingError(part, 2), "");
}

// Every single-bit change of a real part, at every bit of every byte, is
// refused; none is read as another part.
TEST(PartFile, EverySingleBitFlipIsRefused) {
    const std::string part = SomePart({"n = 25", "4000", "1000", "532"});
    for (std::size_t byte = 0; byte < part.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = part;
            flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
            EXPECT_NE(ReadingError(flipped, 4), "") << "byte " << byte << ", bit " << bit;
        }
    }
}

// A damaged length is checked against the part's own length before anything
// is made of it: reading a small part never asks for more memory than the
// part's own size and a little more.
TEST(PartFile, ALengthReadIsCheckedBeforeAnyAllocation) {
    const std::string damaged =
        Sealed("13:tarvelin-part\n1:2\n5:batch\n1:v\n1:1\n1:1\n1:0\n1:0\n1000000000:x\n");
    LargestAllocation = 0;
    const std::string error = ReadingError(damaged, 1);
    EXPECT_NE(error.find("cut inside a field"), std::string::npos) << error;
    EXPECT_LT(LargestAllocation.load(), std::size_t{1} << 16);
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
