// The controls' raw scores from a CSV text, summarized for the single-case
// tests: sample size, means, standard deviations (n - 1 denominator) and the
// correlation of two task columns, from the rows complete on those columns.
//
// The text: a header line naming the columns, then one line per control;
// fields separated by commas, optionally in double quotes (a doubled quote
// inside quotes is one quote); line ends LF or CRLF; a UTF-8 byte-order mark
// before the header is skipped; blank lines are ignored. A cell that is empty
// or holds NA, N/A or "." (any case, spaces around ignored) is a missing
// value: its row is left out and counted. Any other cell of a task column must
// be a plain decimal number (C locale, e.g. -12.5 or 1e3).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A controls file that cannot give the summaries; the message names the
// column (and the line, for a value that is not a number).
class EControlDataError : public std::runtime_error {
public:
    explicit EControlDataError(const std::string& message) : std::runtime_error(message) {}
};

struct TControlSummary {
    std::vector<std::string> Columns; // as requested
    std::int32_t N = 0;               // complete rows used
    std::int32_t RowsLeftOut = 0;     // rows with a missing value in a requested column
    std::vector<double> Means;        // one per column
    std::vector<double> Sds;          // one per column, n - 1 denominator
    double Correlation = 0;           // of the first two columns, when two are requested
};

// Summarizes columns (one or two names) of csv_text. Raises EControlDataError
// for a missing column, a cell that is not a number, fewer than 3 complete
// rows, a standard deviation of 0, or two columns perfectly correlated.
TControlSummary SummarizeControlData(const std::string& csv_text,
                                     const std::vector<std::string>& columns);
