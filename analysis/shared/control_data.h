// The controls' raw scores from a CSV text, summarized for the single-case
// tests: sample size, means, standard deviations (n - 1 denominator) and the
// correlations of the requested columns (task columns, and covariate columns
// for the tests with covariates), from the rows complete on all of them.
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
    std::vector<double> Correlations; // all columns, row-major, unit diagonal; the entry of the
                                      // first two columns equals Correlation to the bit
};

// Summarizes columns (one or more names) of csv_text. Raises EControlDataError
// for a missing column, a column requested twice, a cell that is not a
// number, fewer than minimum_rows complete rows (at least 3), a standard
// deviation of 0, or two columns perfectly correlated.
TControlSummary SummarizeControlData(const std::string& csv_text,
                                     const std::vector<std::string>& columns,
                                     std::size_t minimum_rows = 3);
