// Reading the controls' raw scores and summarizing them. Sums are taken in
// extended precision in two passes (the mean first, then the squared
// deviations from it), so that a large mean does not cost the standard
// deviation its digits.
#include "analysis/shared/control_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

using TRow = std::vector<std::string>;

// Splits text into rows of fields (RFC 4180 quoting).
std::vector<TRow> ParseCsv(const std::string& text) {
    std::vector<TRow> rows;
    TRow row;
    std::string field;
    bool in_quotes = false;
    bool row_has_content = false;
    std::size_t i = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        i = 3;
    }
    auto end_row = [&] {
        row.push_back(field);
        field.clear();
        if (row_has_content || row.size() > 1) {
            rows.push_back(row);
        }
        row.clear();
        row_has_content = false;
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (in_quotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            in_quotes = true;
            row_has_content = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            row_has_content = true;
        } else if (c == '\n') {
            end_row();
        } else if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                continue;
            }
            end_row();
        } else {
            field += c;
            if (c != ' ' && c != '\t') {
                row_has_content = true;
            }
        }
    }
    if (!field.empty() || !row.empty()) {
        end_row();
    }
    return rows;
}

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) {
        ++first;
    }
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
        --last;
    }
    return text.substr(first, last - first);
}

bool IsMissing(const std::string& cell) {
    std::string upper = cell;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper.empty() || upper == "NA" || upper == "N/A" || upper == ".";
}

// A plain decimal number in the C locale, the whole cell; false otherwise.
bool ReadNumber(const std::string& cell, double& value) {
    std::istringstream stream(cell);
    stream.imbue(std::locale::classic());
    stream >> value;
    return !stream.fail() && stream.eof() && std::isfinite(value);
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

} // namespace

TControlSummary SummarizeControlData(const std::string& csv_text,
                                     const std::vector<std::string>& columns,
                                     std::size_t minimum_rows) {
    using ld = long double;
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
    const std::vector<TRow> rows = ParseCsv(csv_text);
    if (rows.empty()) {
        throw EControlDataError("The controls file is empty: it needs a header line naming the "
                                "columns and one line per control.");
    }
    const TRow& header = rows.front();
    std::vector<std::size_t> index;
    for (const std::string& column : columns) {
        std::size_t found = header.size();
        for (std::size_t k = 0; k < header.size(); ++k) {
            if (Trimmed(header[k]) == column) {
                found = k;
                break;
            }
        }
        if (found == header.size()) {
            std::string names;
            for (const std::string& name : header) {
                names += (names.empty() ? "" : ", ") + Quoted(Trimmed(name));
            }
            throw EControlDataError("The controls file has no column " + Quoted(column) +
                                    " (its columns: " + names + ").");
        }
        index.push_back(found);
    }

    TControlSummary summary;
    summary.Columns = columns;
    std::vector<std::vector<double>> values(columns.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const TRow& row = rows[r];
        std::vector<double> row_values(columns.size());
        bool complete = true;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::string cell = index[k] < row.size() ? Trimmed(row[index[k]]) : "";
            if (IsMissing(cell)) {
                complete = false;
                continue;
            }
            if (!ReadNumber(cell, row_values[k])) {
                throw EControlDataError("Column " + Quoted(columns[k]) +
                                        " of the controls file holds a value that is not a "
                                        "number in data row " +
                                        std::to_string(r) + ": " + Quoted(cell) + ".");
            }
        }
        if (!complete) {
            ++summary.RowsLeftOut;
            continue;
        }
        for (std::size_t k = 0; k < columns.size(); ++k) {
            values[k].push_back(row_values[k]);
        }
    }

    std::string names;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        names += (k == 0 ? "" : k + 1 == columns.size() ? " and " : ", ") + Quoted(columns[k]);
    }
    const std::size_t n = values.front().size();
    if (n < minimum_rows) {
        throw EControlDataError(
            "The controls file has " + std::to_string(n) + " complete row" + (n == 1 ? "" : "s") +
            " for column" + (columns.size() > 1 ? "s " : " ") + names + ": at least " +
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

    std::vector<ld> means;
    std::vector<ld> squares;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        ld sum = 0;
        for (double v : values[k]) {
            sum += v;
        }
        const ld mean = sum / static_cast<ld>(n);
        ld ss = 0;
        for (double v : values[k]) {
            ss += (v - mean) * (v - mean);
        }
        if (!(ss > 0)) {
            throw EControlDataError("Column " + Quoted(columns[k]) +
                                    " of the controls file has a standard deviation of 0 (every "
                                    "complete row holds the same value).");
        }
        means.push_back(mean);
        squares.push_back(ss);
        summary.Means.push_back(static_cast<double>(mean));
        summary.Sds.push_back(static_cast<double>(std::sqrt(ss / static_cast<ld>(n - 1))));
    }
    // Every pair of columns: r = SP / sqrt(SS_a SS_b), the products summed in
    // row order in extended precision.
    const std::size_t p = columns.size();
    summary.Correlations.assign(p * p, 0.0);
    for (std::size_t a = 0; a < p; ++a) {
        summary.Correlations[a * p + a] = 1;
        for (std::size_t b = a + 1; b < p; ++b) {
            ld sp = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sp += (values[a][i] - means[a]) * (values[b][i] - means[b]);
            }
            const ld r = sp / std::sqrt(squares[a] * squares[b]);
            const double rounded = static_cast<double>(r);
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
    if (p >= 2) {
        summary.Correlation = summary.Correlations[1];
    }
    return summary;
}
