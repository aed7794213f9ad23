// Reading and writing RFC 4180 CSV for the batch.
//
// The reader streams: it holds one physical line and the records completed
// from it, never the whole file. It accepts quoted fields (with doubled
// quotes, separators and line breaks inside), LF or CRLF line ends and a UTF-8
// byte-order mark, skips blank lines, and keeps spaces around unquoted fields
// as they stand. Each record carries the line on which it starts.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A file that cannot be read as CSV (or as a batch, see batch_case.h); the
// message names the line.
class EBatchFileError : public std::runtime_error {
public:
    EBatchFileError(long line, const std::string& message);
    long Line() const { return line_; }

private:
    long line_;
};

struct TCsvRecord {
    std::vector<std::string> Fields;
    long Line = 0;               // physical line (1-based) on which the record starts
    std::uint64_t EndOffset = 0; // bytes of input read up to the end of the record
};

class TCsvReader {
public:
    explicit TCsvReader(std::istream& in);
    ~TCsvReader();
    TCsvReader(const TCsvReader&) = delete;
    TCsvReader& operator=(const TCsvReader&) = delete;

    // Fills record with the next record; false at the end of the input.
    // Raises EBatchFileError on a malformed quoted field or a read failure.
    bool Next(TCsvRecord& record);

private:
    struct TParser;
    void FeedLine();

    std::istream& in_;
    std::unique_ptr<TParser> parser_;
    std::deque<TCsvRecord> ready_;
    TCsvRecord current_;
    bool in_record_ = false;
    bool finished_ = false;
    long line_ = 0;
    std::uint64_t offset_ = 0;
    std::string buffer_;
};

// One CSV field as written: quoted, with its quotes doubled, when it holds a separator, a
// quote, a line break or leading or trailing blanks, otherwise as it stands.
std::string CsvField(const std::string& text);

// The fields joined by commas, ended by a line feed.
std::string CsvLine(const std::vector<std::string>& fields);
