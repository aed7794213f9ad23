// Reading RFC 4180 CSV files: the batch's cases and the controls' raw scores
// go through this one reader.
//
// The reader streams: it holds one physical line and the records completed
// from it, never the whole file. It accepts quoted fields (with doubled
// quotes, separators and line breaks inside), LF or CRLF line ends and a UTF-8
// byte-order mark, skips blank lines, and keeps spaces around unquoted fields
// as they stand. Each record carries the line on which it starts. The
// separator is ',' or ';' (a spreadsheet that writes the decimal comma), given
// or taken from the header, and the decimal mark follows it, as
// csv_format.h describes for every table the program reads.
//
// A line that is not valid UTF-8 is a file saved in Windows-1252 (a
// spreadsheet's "CSV" on Windows): it is decoded as such, and the reader says
// that it did (ReadAsWindows1252), so that the report can say so.
//
// What one record may hold is bounded, so that a file without line ends (or
// with one enormous field) is refused at once instead of filling the memory:
// a record of more than MaxCsvRecordBytes, a field of more than
// MaxCsvFieldBytes, or more than MaxCsvFields fields is an error of the file.
// So is a read error of the file (a folder, a vanished file).
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/shared/csv_format.h"

// A file that cannot be read as CSV; the message names the line.
class ECsvFileError : public std::runtime_error {
public:
    ECsvFileError(long line, const std::string& message);
    long Line() const { return line_; }

private:
    long line_;
};

inline constexpr std::size_t MaxCsvRecordBytes = std::size_t{1} << 20; // 1 MiB
inline constexpr std::size_t MaxCsvFieldBytes = std::size_t{64} << 10; // 64 KiB
inline constexpr std::size_t MaxCsvFields = 16384;                     // a spreadsheet's widest row

struct TCsvRecord {
    std::vector<std::string> Fields;
    long Line = 0;               // physical line (1-based) on which the record starts
    std::uint64_t EndOffset = 0; // bytes of input read up to the end of the record
};

class TCsvReader {
public:
    // delimiter: ',' or ';', or 0 to take ';' when the first record (the
    // header) holds a ';' and no ','.
    explicit TCsvReader(std::istream& in, char delimiter = ',');
    // The separator and the decimal mark given or detected (csv_format.h).
    TCsvReader(std::istream& in, const TCsvFormat& format);
    ~TCsvReader();
    TCsvReader(const TCsvReader&) = delete;
    TCsvReader& operator=(const TCsvReader&) = delete;

    // Fills record with the next record; false at the end of the input.
    // Raises ECsvFileError on a malformed quoted field, a record or
    // field over its bound, or a read failure.
    bool Next(TCsvRecord& record);

    // The separator of the fields: the one given, or the one found in the
    // header once it is read (',' until then).
    char Delimiter() const { return delimiter_ == 0 ? ',' : delimiter_; }
    // The decimal mark of the file's numbers, which follows the separator
    // unless it was given.
    char Decimal() const { return CsvDecimalFor(format_, Delimiter()); }
    const TCsvFormat& Format() const { return format_; }

    // Whether a line read so far was not UTF-8 and was read as Windows-1252.
    bool ReadAsWindows1252() const { return windows1252_; }

private:
    struct TParser;
    void FeedLine();
    bool ReadLine(std::size_t limit, bool& had_newline, bool& too_long);

    std::istream& in_;
    std::unique_ptr<TParser> parser_;
    std::deque<TCsvRecord> ready_;
    TCsvRecord current_;
    bool in_record_ = false;
    bool finished_ = false;
    long line_ = 0;
    std::uint64_t offset_ = 0;
    std::string buffer_;
    char delimiter_;
    TCsvFormat format_;
    bool windows1252_ = false;
    std::size_t record_bytes_ = 0; // of the record being read, line ends included
    bool field_too_long_ = false;
    bool too_many_fields_ = false;
};

// A field without the blanks (spaces and tabs) around it, as the readers of
// names and numbers take a cell.
std::string TrimmedField(const std::string& text);
