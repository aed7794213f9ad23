// The controls' raw scores from a CSV text, summarized for the single-case
// tests: sample size, means, standard deviations (n - 1 denominator) and the
// correlations of the requested columns (task columns, and covariate columns
// for the tests with covariates), from the rows complete on all of them.
//
// The file: a header line naming the columns, then one line per control;
// read by the program's one CSV reader (analysis/shared/csv_reader.h): fields
// separated by commas, or by semicolons when the header holds a ';' and no
// ',' (the values may then have a decimal comma), optionally in double quotes
// (a doubled quote inside quotes is one quote); line ends LF or CRLF; a UTF-8
// byte-order mark before the header is skipped; blank lines are ignored; a
// record over 1 MiB or a field over 64 KiB is refused with its line, and so
// is a row with more fields than the header names (a decimal comma in a file
// of one column reads two ways: the message names both). A file that is not
// UTF-8 is read as Windows-1252, and the summary says so. The separator and
// the decimal mark may be given instead (csv_format.h). A cell
// that is empty or holds NA, N/A or "." (any case, spaces around ignored) is a
// missing value: its row is left out and counted. Column names compare in
// Unicode's composed form (NFC), so that a name typed with a combining mark
// finds its column. Any other cell of a
// requested column must be a plain decimal number (e.g. -12.5 or 1e3).
//
// The file is read as a stream in two passes (the sums, then the squared
// deviations from the means), so memory does not grow with the number of
// rows; a stream that cannot be read twice (a pipe) keeps the requested
// columns' numbers for the second pass, the first million in memory and the
// rest in a temporary file (kept_values.h).
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/shared/csv_format.h"

// A controls file that cannot give the summaries; the message names the
// column, and the line of the file for a fault of one line.
class EControlDataError : public std::runtime_error {
public:
    explicit EControlDataError(const std::string& message) : std::runtime_error(message) {}
};

// A controls file that cannot be read as CSV (a read error, broken quoting, a
// record or field over its bound); the message names the line.
class EControlFileUnreadable : public EControlDataError {
public:
    explicit EControlFileUnreadable(const std::string& message) : EControlDataError(message) {}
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
    bool ReadAsWindows1252 = false;   // the file was not UTF-8 and was read as Windows-1252
};

// Summarizes columns (one or more names) of the CSV file read from in.
// Raises EControlDataError for a file that cannot be read as CSV, a missing
// column, a column requested twice or named twice in the header, a cell that
// is not a number, fewer than minimum_rows complete rows (at least 3), a
// standard deviation of 0, values whose sum of squared deviations exceeds the
// double range, or two columns perfectly correlated.
TControlSummary SummarizeControlData(std::istream& in, const std::vector<std::string>& columns,
                                     std::size_t minimum_rows = 3, const TCsvFormat& format = {});

// The same for the file's whole text.
TControlSummary SummarizeControlData(const std::string& csv_text,
                                     const std::vector<std::string>& columns,
                                     std::size_t minimum_rows = 3, const TCsvFormat& format = {});
