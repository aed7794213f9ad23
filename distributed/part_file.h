// The partial result file of one shard of a batch or a simulation, and what
// ties the shards of one run together.
//
// A part file is a sequence of fields, each written as its length in bytes
// in decimal, a colon, the bytes, and a line feed ("5:batch\n"), so that any
// text (line breaks, separators, bytes of any value) passes unchanged. It
// begins with a header:
//   "tarvelin-part", the format's number ("2"), the kind ("batch",
//   "power", "study", or a search's "search" and "search-state"), the
//   program's version, the shard I and the count N, the
//   command (the number of arguments, then each), and the inputs (their
//   number, then each one's name and checksum, see file_checksum.h).
// The command is the argument list without the shard, the output's name and
// the number of threads, none of which changes a result. What follows the
// header belongs to the kind (batch_part.h, simulation_shard.h,
// search_round.h) and ends with the field "end".
//
// The last field of every part is the checksum of every byte before it:
// XXH3's 64-bit hash (xxHash, Y. Collet), as 16 lowercase hexadecimal digits.
// A part is read only once its checksum matches, so a part altered in any
// byte, cut short or with bytes after its end is refused, and no length read
// from a part is used before it is checked against the part's own length.
// Parts of the format before ("1") carry no checksum and are refused as
// written by an older version.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A part file that cannot be read: not a part file, cut short, or damaged.
class EPartFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TPartHeader {
    std::string Kind;    // "batch", "power", "study", "search" or "search-state"
    std::string Version; // of the program that wrote the part
    std::int64_t Index = 1;
    std::int64_t Count = 1;
    std::vector<std::string> Command;
    std::vector<std::pair<std::string, std::string>> Inputs; // name, checksum
};

// Writes the fields of one part to a stream, keeping the checksum of every
// byte written; Seal writes the checksum last.
class TPartWriter {
public:
    explicit TPartWriter(std::ostream& out);
    ~TPartWriter();
    TPartWriter(const TPartWriter&) = delete;
    TPartWriter& operator=(const TPartWriter&) = delete;
    void Field(std::string_view text);
    void Number(std::int64_t value);
    void Header(const TPartHeader& header);
    // The checksum field, after the last field of the part.
    void Seal();

private:
    void Put(const char* bytes, std::size_t size);
    std::ostream& out_;
    void* hash_; // the XXH3 state
};

// Reads the fields of one whole part. The constructor checks the part's form
// and checksum first: over a stream that can seek (a file), in a pass of its
// own, so that memory stays small however large the part; any other stream
// (a pipe) is read into memory first. Every reading raises EPartFileError on
// a malformed field or at the part's end.
class TPartReader {
public:
    explicit TPartReader(std::istream& in);
    explicit TPartReader(std::string content);
    std::string Field();
    std::int64_t Number();
    // A count of things of at least min_fields fields each, from 0 to most,
    // that the rest of the part can hold.
    std::int64_t Count(std::int64_t most, std::int64_t min_fields = 1);
    // A field that must read expected.
    void Expect(const std::string& expected);
    // That the part holds nothing more before its checksum.
    void ExpectFinished();
    TPartHeader Header();

private:
    void Open(std::istream& in);
    void Check();
    std::string ReadField();
    std::unique_ptr<std::istringstream> held_; // the content of a stream that cannot seek
    std::istream* in_;
    std::uint64_t at_ = 0;
    std::uint64_t end_ = 0; // where the checksum field begins
};

// Why two headers do not belong to one run ("its command differs"); empty when they
// do: the same kind, version, command, inputs and count.
std::string PartMismatch(const TPartHeader& first, const TPartHeader& other);
