// A correlation matrix as CSV text (a file's contents or a form's text): one
// row per line, optionally a first line of names, read by the program's one
// CSV reader with its separator and decimal mark (detected from the first
// line, or given), each cell a number as every field reads one. The catalogue's matrix inputs are
// read with it: the tasks first, then the covariates in the order given.
#pragma once

#include <string>
#include <vector>

#include "analysis/shared/csv_format.h"

struct TCorrelationMatrixText {
    std::vector<std::string> Names; // the header's names; empty without one
    std::vector<double> Values;     // row-major, size * size
    int Size = 0;
};

// How far a diagonal entry may lie from 1, and an entry from its mirror
// image, for rounding in the program that wrote the file.
inline constexpr double CorrelationFileTolerance = 1e-9;

// Reads text. On a malformed file (a cell that is not a number, rows of
// different lengths, not square, not `expected_size` variables (0: any order), a diagonal
// entry or an asymmetry beyond CorrelationFileTolerance) returns false with
// the reason in error, naming the line or the entries. Within the tolerance
// the matrix is made symmetric (each pair its mean) with an exact unit
// diagonal.
bool ReadCorrelationMatrix(const std::string& text, int expected_size,
                           TCorrelationMatrixText& matrix, std::string& error,
                           const TCsvFormat& format = {});
