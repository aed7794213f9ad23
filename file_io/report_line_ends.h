// Line ends of what tarvelin-cli writes. A report is text for people and ends
// its lines as the platform's text files do: CR LF on Windows, LF elsewhere.
// That holds for every report: the eight values without a subcommand, each
// analysis subcommand (power too), "case show", and "batch --format report"
// with the merge of its shards. JSON and CSV are data and end their lines with LF on
// every platform, so the same input gives the same bytes everywhere; help and
// messages end with LF.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// "\r\n" on Windows, "\n" elsewhere.
extern const char* const ReportLineEnd;

// Windows opens standard input and output in text mode, which would turn
// every LF into CR LF on the way out (JSON and CSV too) and CR LF into LF and
// a Ctrl-Z into the end on the way in. Switches both to binary, so the program
// writes and reads exactly its bytes; does nothing elsewhere.
void UseBinaryStandardStreams();

// Passes the characters written to it on to another buffer, with CR before
// each LF: the report lines of the batch, written with LF, end with CR LF.
class TCrLfBuffer : public std::streambuf {
public:
    explicit TCrLfBuffer(std::streambuf& target) : target_(target) {}

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    std::streambuf& target_;
};

// The lines of a report, each ended with ReportLineEnd: the text every
// report printed at once is written as.
std::string ReportText(const std::vector<std::string>& lines);

// The stream a report written piece by piece (the batch's, the merge's) goes
// to: out itself where reports end with LF, out through a TCrLfBuffer where
// they end with CR LF. Lives as long as the writing.
class TReportStream {
public:
    explicit TReportStream(std::ostream& out);
    TReportStream(const TReportStream&) = delete;
    TReportStream& operator=(const TReportStream&) = delete;

    std::ostream& Stream() { return use_crlf_ ? crlf_out_ : out_; }

private:
    std::ostream& out_;
    TCrLfBuffer crlf_buffer_;
    std::ostream crlf_out_;
    bool use_crlf_;
};
