// Line ends of what tarvelin-cli writes. A report is text for people and ends
// its lines as the platform's text files do: CR LF on Windows, LF elsewhere.
// JSON and CSV are data and end their lines with LF on every platform, so the
// same input gives the same bytes everywhere.
#pragma once

#include <streambuf>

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
