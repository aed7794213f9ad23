// A correlation matrix from a CSV file: one row per line, values separated by
// commas (or semicolons), optionally a first line of names. Used with
// covariates: tasks first, then the covariates in the order of the options.
#pragma once

#include <string>
#include <vector>

struct TCorrelationMatrixFile {
    std::vector<std::string> Names; // the header's names; empty without one
    std::vector<double> Values;     // row-major, size * size
    int Size = 0;
};

// Reads text (the file's contents). On a malformed file (a cell that is not a
// number, rows of different lengths, not square, not `expected_size`
// variables) returns false with the reason in error, naming the line.
bool ReadCorrelationMatrix(const std::string& text, int expected_size,
                           TCorrelationMatrixFile& matrix, std::string& error);
