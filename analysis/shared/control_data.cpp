// Reading the controls' raw scores and summarizing them. Sums are taken in
// extended precision in two passes over the file (the mean first, then the
// squared deviations from it), so that a large mean does not cost the
// standard deviation its digits, and every sum runs in row order.
#include "analysis/shared/control_data.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "analysis/shared/csv_reader.h"
#include "analysis/shared/kept_values.h"
#include "distrib/locale_free_number.h"
#include "file_io/unicode_nfc.h"

namespace {

using ld = long double;

// The longest part of a cell quoted in a message.
constexpr std::size_t MaxQuotedCell = 40;

// No marker is longer than three characters, so a longer cell is ruled out before it is copied.
// Case is ignored for ASCII letters: "n/a" and "Na" are missing, and so is an empty cell, but
// "NaN" is not and goes on to the number reader.
bool IsMissing(const std::string& cell) {
    if (cell.size() > 3) {
        return false;
    }
    std::string upper = cell;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper.empty() || upper == "NA" || upper == "N/A" || upper == ".";
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// A cell for a message: at most MaxQuotedCell bytes (cut before a UTF-8
// sequence that would not fit whole), then "...".
std::string QuotedCell(const std::string& cell) {
    if (cell.size() <= MaxQuotedCell) {
        return Quoted(cell);
    }
    // cell[cut] is the first byte to be dropped. If it is a continuation byte, the cut would split
    // a character, so it moves back to that character's lead byte: a two-byte letter at bytes 39
    // and 40 moves the cut from 40 to 39 and is left out whole.
    std::size_t cut = MaxQuotedCell;
    while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return Quoted(cell.substr(0, cut) + "...");
}

// Joins the quoted names as a phrase: X, Y and Z give "X", "Y" and "Z". The test for k == 0 comes
// first, so a single column gets no " and " in front.
std::string ColumnNames(const std::vector<std::string>& columns) {
    std::string names;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        names += (k == 0 ? "" : k + 1 == columns.size() ? " and " : ", ") + Quoted(columns[k]);
    }
    return names;
}

// One pass over the file: the header's columns found, then each complete
// row's values of the requested columns handed to take, in row order.
class TControlPass {
public:
    // Consumes the header line and records, for each requested column, the position of its field.
    // Construction fails if the header is absent or a requested column is missing or ambiguous, so
    // NextComplete can rely on index_.
    TControlPass(std::istream& in, const std::vector<std::string>& columns,
                 const TCsvFormat& format)
        : reader_(in, format) {
        TCsvRecord header;
        if (!Next(header)) {
            throw EControlDataError("The controls file is empty: it needs a header line naming "
                                    "the columns and one line per control.");
        }
        // Names compare in Unicode's composed form: a name typed with a
        // combining mark finds the column written with the precomposed letter.
        std::vector<std::string> names;
        for (const std::string& field : header.Fields) {
            names.push_back(NfcNormalized(TrimmedField(field)));
        }
        for (const std::string& column : columns) {
            const std::string wanted = NfcNormalized(column);
            // The field count, one past the last valid index, stands for "not found yet".
            std::size_t found = header.Fields.size();
            for (std::size_t k = 0; k < header.Fields.size(); ++k) {
                if (names[k] != wanted) {
                    continue;
                }
                // The search goes on after a match in order to get here: a second field of the
                // same name would leave it open which one to read. Repeated names among columns
                // nobody asked for are accepted.
                if (found != header.Fields.size()) {
                    throw EControlDataError("The header of the controls file (line " +
                                            std::to_string(header.Line) + ") names the column " +
                                            Quoted(column) + " twice (fields " +
                                            std::to_string(found + 1) + " and " +
                                            std::to_string(k + 1) + "): rename one of them.");
                }
                found = k;
            }
            if (found == header.Fields.size()) {
                std::string names;
                for (const std::string& name : header.Fields) {
                    names += (names.empty() ? "" : ", ") + QuotedCell(TrimmedField(name));
                }
                throw EControlDataError("The controls file has no column " + Quoted(column) +
                                        " (its columns: " + names + ").");
            }
            // Positions are stored in the order of the request, so values_ follows columns
            // whatever the order in the file: asking for Y, X from a file headed X,Y stores 1, 0.
            index_.push_back(found);
        }
        columns_ = columns;
        width_ = header.Fields.size();
        values_.resize(columns.size());
    }

    // The next complete row's values; false at the end of the file. Rows
    // with a missing value are counted in RowsLeftOut.
    bool NextComplete(const std::vector<double>*& values) {
        // The caller receives a pointer to values_, which the next call overwrites, so a row must
        // be used or copied before asking for another.
        TCsvRecord record;
        while (Next(record)) {
            if (record.Fields.size() > width_) {
                // A field beyond the header's is a misread file, never data
                // to leave out: a decimal comma taken for a separator.
                throw EControlDataError(
                    "Line " + std::to_string(record.Line) + " of the controls file is refused: " +
                    SurplusFieldsMessage(
                        record.Fields.size() == 2
                            ? TrimmedField(record.Fields[0]) + "," + TrimmedField(record.Fields[1])
                            : std::string(),
                        record.Fields.size(), width_, reader_.Format(), reader_.Delimiter()) +
                    ".");
            }
            bool complete = true;
            // The loop does not stop at a missing cell: a later requested cell of the same row
            // that is not a number must still be refused, not hidden by the row being left out.
            // Columns that were not requested are not checked.
            for (std::size_t k = 0; k < index_.size(); ++k) {
                // A row shorter than the header reads as having empty cells at its end; if one of
                // those is requested, the row counts as missing a value and is left out, unlike a
                // row that is too long.
                const std::string cell =
                    index_[k] < record.Fields.size() ? TrimmedField(record.Fields[index_[k]]) : "";
                if (IsMissing(cell)) {
                    complete = false;
                    continue;
                }
                // Values go straight into values_, so an incomplete row leaves it partly
                // overwritten; that does no harm because it is handed out only when complete.
                if (!ReadCsvNumber(cell, reader_.Decimal(), values_[k])) {
                    throw EControlDataError("Column " + Quoted(columns_[k]) +
                                            " of the controls file holds a value that is not a "
                                            "number on line " +
                                            std::to_string(record.Line) + ": " + QuotedCell(cell) +
                                            ".");
                }
            }
            if (complete) {
                values = &values_;
                return true;
            }
            ++RowsLeftOut;
        }
        return false;
    }

    // Counts from the construction of this pass; the summary takes the first pass's figure.
    std::size_t RowsLeftOut = 0;
    bool ReadAsWindows1252() const { return reader_.ReadAsWindows1252(); }

private:
    // Header and rows are both read through here, so a reader failure at any point reaches the
    // caller as EControlFileUnreadable, distinct from the EControlDataError used for bad contents.
    bool Next(TCsvRecord& record) {
        try {
            return reader_.Next(record);
        } catch (const ECsvFileError& e) {
            throw EControlFileUnreadable(std::string("The controls file cannot be read: ") +
                                         e.what() + ".");
        }
    }

    TCsvReader reader_;
    std::vector<std::string> columns_;
    std::vector<std::size_t> index_;
    std::size_t width_ = 0;
    std::vector<double> values_;
};

// A failure to store a row is reported as an EControlDataError, as a failure to read the rows back
// is in the second pass.
void KeepValues(TKeptValues& kept, const std::vector<double>& values) {
    try {
        kept.Append(values.data(), values.size());
    } catch (const std::runtime_error& e) {
        throw EControlDataError(std::string("The controls could not be summarized: ") + e.what() +
                                ".");
    }
}

} // namespace

// A row enters the statistics only if every requested column has a value, so the means, standard
// deviations and correlations all rest on the same n controls. Adding a column to the request can
// therefore change the figures of the others.
TControlSummary SummarizeControlData(std::istream& in, const std::vector<std::string>& columns,
                                     std::size_t minimum_rows, const TCsvFormat& format) {
    // The floor of 3 also serves the message below, which takes what exceeds it as the number of
    // covariates: a minimum of 5 reads "with 2 covariates". It also keeps n - 1 from being 0.
    minimum_rows = std::max<std::size_t>(minimum_rows, 3);
    if (columns.empty()) {
        throw EControlDataError("No column of the controls file was named.");
    }
    for (std::size_t a = 0; a < columns.size(); ++a) {
        for (std::size_t b = a + 1; b < columns.size(); ++b) {
            if (columns[a] == columns[b]) {
                throw EControlDataError("Column " + Quoted(columns[a]) +
                                        " of the controls file is named twice.");
            }
        }
    }
    const std::size_t p = columns.size();
    // tellg gives -1 for a stream without a position, such as a pipe. Otherwise start is where the
    // caller left the stream, not necessarily its beginning, and the second pass returns there.
    const std::streampos start = in.tellg();
    const bool seekable = start != std::streampos(-1);

    // First pass: the complete rows' count and sums, in row order. A stream
    // that cannot be read again keeps the values for the second pass.
    TControlSummary summary;
    summary.Columns = columns;
    std::vector<ld> sums(p, 0);
    TKeptValues kept;
    std::size_t n = 0;
    {
        TControlPass pass(in, columns, format);
        const std::vector<double>* values = nullptr;
        while (pass.NextComplete(values)) {
            for (std::size_t k = 0; k < p; ++k) {
                sums[k] += (*values)[k];
            }
            // Only a stream that cannot be rewound pays the cost of storing its rows; a seekable
            // one is simply read again.
            if (!seekable) {
                KeepValues(kept, *values);
            }
            ++n;
        }
        // Checked before the cast, since the count must fit a signed 32-bit integer; n is held to
        // the same limit below.
        if (pass.RowsLeftOut > 2147483647u) {
            throw EControlDataError("The controls file has too many rows.");
        }
        summary.RowsLeftOut = static_cast<std::int32_t>(pass.RowsLeftOut);
        summary.ReadAsWindows1252 = pass.ReadAsWindows1252();
    }
    if (n < minimum_rows) {
        throw EControlDataError(
            "The controls file has " + std::to_string(n) + " complete row" + (n == 1 ? "" : "s") +
            " for column" + (p > 1 ? "s " : " ") + ColumnNames(columns) + ": at least " +
            std::to_string(minimum_rows) + " are needed" +
            (minimum_rows > 3 ? " with " + std::to_string(minimum_rows - 3) + " covariate" +
                                    (minimum_rows == 4 ? "" : "s")
                              : std::string()) +
            ".");
    }
    if (n > 2147483647u) {
        throw EControlDataError("The controls file has too many rows.");
    }
    summary.N = static_cast<std::int32_t>(n);

    std::vector<ld> means(p);
    for (std::size_t k = 0; k < p; ++k) {
        means[k] = sums[k] / static_cast<ld>(n);
    }

    // Second pass: the squared deviations and the products of deviations of
    // every pair, each summed in row order.
    std::vector<ld> squares(p, 0);
    // Only the pairs with a < b are filled, at a * p + b: with three columns the pair (0, 2) is at
    // 2 and (1, 2) at 5. The other elements stay 0 and are not read.
    std::vector<ld> products(p * p, 0);
    // Takes a bare pointer to p values so that it serves both the rows read again and the stored
    // ones. It needs the final means, hence the separate pass.
    auto add_row = [&](const double* v) {
        for (std::size_t a = 0; a < p; ++a) {
            squares[a] += (v[a] - means[a]) * (v[a] - means[a]);
            for (std::size_t b = a + 1; b < p; ++b) {
                products[a * p + b] += (v[a] - means[a]) * (v[b] - means[b]);
            }
        }
    };
    if (seekable) {
        // The first pass ran to the end of the stream, and seekg fails while the fail bit is set,
        // so the state is cleared first. The new TControlPass then reads the header again before
        // the rows.
        in.clear();
        in.seekg(start);
        TControlPass pass(in, columns, format);
        const std::vector<double>* values = nullptr;
        std::size_t again = 0;
        while (pass.NextComplete(values)) {
            // An extra row stops the loop before it is added and leaves again at n + 1, so the
            // check below refuses a file that gained complete rows as well as one that lost some.
            if (++again > n) {
                break;
            }
            add_row(values->data());
        }
        if (again != n) {
            throw EControlDataError("The controls file changed while it was read.");
        }
    } else {
        try {
            kept.ForEach(p, add_row);
        } catch (const std::runtime_error& e) {
            throw EControlDataError(std::string("The controls could not be summarized: ") +
                                    e.what() + ".");
        }
    }

    for (std::size_t k = 0; k < p; ++k) {
        const ld ss = squares[k];
        // Written as a negation so that a NaN is refused too. It also keeps the divisor of the
        // correlations from being 0.
        if (!(ss > 0)) {
            throw EControlDataError("Column " + Quoted(columns[k]) +
                                    " of the controls file has a standard deviation of 0 (every "
                                    "complete row holds the same value).");
        }
        // Tested after conversion to double, the type of the results: where long double has a
        // wider range, a sum such as 1e400 is finite in it but infinite as a double.
        if (!std::isfinite(static_cast<double>(ss))) {
            throw EControlDataError(
                "Column " + Quoted(columns[k]) +
                " of the controls file holds values too large to summarize: the sum of their "
                "squared deviations from the mean exceeds the largest number a double holds "
                "(about 1.8e308); rescale the column, for instance into other units.");
        }
        summary.Means.push_back(static_cast<double>(means[k]));
        // The divisor n - 1 gives the sample standard deviation: 1, 2, 3 have mean 2 and squared
        // deviations summing to 2, so the result is sqrt(2 / 2) = 1.
        summary.Sds.push_back(static_cast<double>(std::sqrt(ss / static_cast<ld>(n - 1))));
    }
    // Every pair of columns: r = SP / sqrt(SS_a SS_b).
    summary.Correlations.assign(p * p, 0.0);
    for (std::size_t a = 0; a < p; ++a) {
        summary.Correlations[a * p + a] = 1;
        for (std::size_t b = a + 1; b < p; ++b) {
            // The n - 1 of covariance and variances cancels, so the raw sums suffice: 1, 2, 3
            // against 1, 3, 2 gives 1 / sqrt(2 * 2) = 0.5.
            const ld r = products[a * p + b] / std::sqrt(squares[a] * squares[b]);
            const double rounded = static_cast<double>(r);
            // The rounded value is the one tested, because an r just under 1 in extended precision
            // can become exactly 1 as a double. The negation refuses a NaN as well.
            if (!(std::fabs(rounded) < 1)) {
                throw EControlDataError("Columns " + Quoted(columns[a]) + " and " +
                                        Quoted(columns[b]) +
                                        " of the controls file are perfectly correlated: the "
                                        "tests need a correlation strictly between -1 and 1.");
            }
            summary.Correlations[a * p + b] = rounded;
            summary.Correlations[b * p + a] = rounded;
        }
    }
    // Element 1 is row 0, column 1: the correlation of the first two columns requested. With a
    // single column the field keeps its initial value.
    if (p >= 2) {
        summary.Correlation = summary.Correlations[1];
    }
    return summary;
}

TControlSummary SummarizeControlData(const std::string& csv_text,
                                     const std::vector<std::string>& columns,
                                     std::size_t minimum_rows, const TCsvFormat& format) {
    // A string stream can be rewound, so the text goes through the same two passes as a file.
    std::istringstream in(csv_text);
    return SummarizeControlData(in, columns, minimum_rows, format);
}
