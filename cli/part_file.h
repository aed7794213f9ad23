// The partial result file of one shard of a batch or a simulation, and what
// ties the shards of one run together.
//
// A part file is a sequence of fields, each written as its length in bytes
// in decimal, a colon, the bytes, and a line feed ("5:batch\n"), so that any
// text (line breaks, separators, bytes of any value) passes unchanged. It
// begins with a header:
//   "tarvelin-part", the format's number ("1"), the kind ("batch",
//   "power", "study", or a search's "search" and "search-state"), the
//   program's version, the shard I and the count N, the
//   command (the number of arguments, then each), and the inputs (their
//   number, then each one's name and checksum, see file_checksum.h).
// The command is the argument list without the shard, the output's name and
// the number of threads, none of which changes a result. What follows the
// header belongs to the kind (batch_part.h, simulation_shard.h,
// search_round.h) and ends with the field "end".
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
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

// Writes fields to a stream.
class TPartWriter {
public:
    explicit TPartWriter(std::ostream& out) : out_(out) {}
    void Field(const std::string& text);
    void Number(std::int64_t value);
    void Header(const TPartHeader& header);

private:
    std::ostream& out_;
};

// Reads fields from a stream; raises EPartFileError on a malformed field or
// the file's end.
class TPartReader {
public:
    explicit TPartReader(std::istream& in) : in_(in) {}
    std::string Field();
    std::int64_t Number();
    // A field that must read expected.
    void Expect(const std::string& expected);
    TPartHeader Header();

private:
    std::string ReadField();
    std::istream& in_;
};

// Why two headers do not belong to one run ("its command differs"); empty when they
// do: the same kind, version, command, inputs and count.
std::string PartMismatch(const TPartHeader& first, const TPartHeader& other);
