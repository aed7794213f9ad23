// The plain-text report of a test of the difference between two tasks.
#pragma once

#include <string>
#include <vector>

#include "analysis/difference/difference_analysis.h"

// Appends the report to lines: the test and its choices, input_lines (the
// inputs as the front-end describes them), then the z scores and effect sizes
// (3 decimals) with the interval, t (3) with df and p (5), and the percentage
// of the control population beyond the patient with its interval (4).
void WriteDifferenceReport(const TDifferenceInputs& inputs, const TDifferenceAnalysisResult& result,
                           const std::vector<std::string>& input_lines,
                           std::vector<std::string>& lines, char decimal_separator = '.');
