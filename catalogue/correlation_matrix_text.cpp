// The reader of a correlation matrix given as CSV text.
#include "correlation_matrix_text.h"

#include <cmath>
#include <sstream>

#include "analysis/shared/csv_reader.h"
#include "distrib/locale_free_number.h"

namespace {

// The shortest text of 15 to 17 significant digits that reads back to the
// same double: enough digits to show how an entry differs from 1 or from its
// mirror image. Written and read in the C locale.
std::string RoundTrip(double value) {
    std::string text;
    for (int digits = 15; digits <= 17; ++digits) {
        text = FormatCNumber("%.*g", digits, value);
        double back = 0;
        if (ReadCNumber(text, back) && back == value) {
            break;
        }
    }
    return text;
}

// Variable i (from 0) for a message: its name from the header, or its number.
std::string Variable(const TCorrelationMatrixText& matrix, std::size_t i) {
    if (i < matrix.Names.size() && !matrix.Names[i].empty()) {
        return "\"" + matrix.Names[i] + "\"";
    }
    return "variable " + std::to_string(i + 1);
}

} // namespace

bool ReadCorrelationMatrix(const std::string& text, int expected_size,
                           TCorrelationMatrixText& matrix, std::string& error,
                           const TCsvFormat& format) {
    matrix = TCorrelationMatrixText{};
    std::istringstream in(text);
    TCsvReader reader(in, format);
    TCsvRecord record;
    std::vector<std::vector<double>> rows;
    try {
        while (reader.Next(record)) {
            std::vector<std::string> cells;
            for (const std::string& field : record.Fields) {
                cells.push_back(TrimmedField(field));
            }
            std::vector<double> row;
            bool numeric = true;
            for (const std::string& cell : cells) {
                double value = 0;
                if (!ReadCsvNumber(cell, reader.Decimal(), value)) {
                    numeric = false;
                    break;
                }
                row.push_back(value);
            }
            if (!numeric) {
                if (rows.empty() && matrix.Names.empty()) {
                    matrix.Names = cells; // a header
                    continue;
                }
                error =
                    "line " + std::to_string(record.Line) + " holds a cell that is not a number";
                return false;
            }
            if (!rows.empty() && row.size() != rows.front().size()) {
                error = "line " + std::to_string(record.Line) + " has " +
                        std::to_string(row.size()) + " values, the first row " +
                        std::to_string(rows.front().size());
                return false;
            }
            rows.push_back(row);
        }
    } catch (const ECsvFileError& e) {
        error = e.what();
        return false;
    }
    const int size = static_cast<int>(rows.size());
    if (size == 0) {
        error = "the file holds no rows of numbers";
        return false;
    }
    if (static_cast<int>(rows.front().size()) != size) {
        error = "the matrix is not square (" + std::to_string(size) + " rows of " +
                std::to_string(rows.front().size()) + " values)";
        return false;
    }
    if (expected_size > 0 && size != expected_size) {
        error = "the matrix has " + std::to_string(size) + " variables, the tasks and covariates " +
                std::to_string(expected_size);
        return false;
    }
    if (!matrix.Names.empty() && static_cast<int>(matrix.Names.size()) != size) {
        error = "the header names " + std::to_string(matrix.Names.size()) +
                " variables, the rows " + std::to_string(size);
        return false;
    }
    // A matrix written by a statistics package carries its rounding: 1 on
    // the diagonal may be 0.9999999999999998, and r_ij and r_ji may differ in
    // the last bit. Within the tolerance the diagonal is taken as exactly 1
    // and both entries as their mean; beyond it the file is refused with the
    // entries in full.
    const auto n = static_cast<std::size_t>(size);
    for (std::size_t i = 0; i < n; ++i) {
        if (!(std::fabs(rows[i][i] - 1) <= CorrelationFileTolerance)) {
            error = "the diagonal entry of " + Variable(matrix, i) + " is " +
                    RoundTrip(rows[i][i]) + ", not 1 (a difference up to 1e-9 is taken for "
                    "rounding)";
            return false;
        }
        rows[i][i] = 1;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!(std::fabs(rows[i][j] - rows[j][i]) <= CorrelationFileTolerance)) {
                error = "the matrix is not symmetric: the entry of " + Variable(matrix, i) +
                        " with " + Variable(matrix, j) + " is " + RoundTrip(rows[i][j]) +
                        ", the other way round " + RoundTrip(rows[j][i]) +
                        " (a difference up to 1e-9 is taken for rounding)";
                return false;
            }
            const double mean = rows[i][j] / 2 + rows[j][i] / 2;
            rows[i][j] = mean;
            rows[j][i] = mean;
        }
    }
    matrix.Size = size;
    for (const auto& row : rows) {
        matrix.Values.insert(matrix.Values.end(), row.begin(), row.end());
    }
    return true;
}
