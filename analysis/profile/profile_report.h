// The plain-text report of the profile analysis.
#pragma once

#include <string>
#include <vector>

#include "analysis/profile/profile_analysis.h"

// Appends the report to lines: the analysis and its choices, input_lines (the
// inputs as the front end describes them), D^2, T^2, F with its df and p, the
// four estimates of the abnormality index with the chosen one named and why,
// the interval on delta^2 and on the index (saying when it collapses), and the
// per-task deficit tests with the Bonferroni line.
void WriteProfileReport(const TProfileInputs& inputs, const TProfileAnalysisResult& result,
                        const std::vector<std::string>& input_lines,
                        std::vector<std::string>& lines, char decimal_separator = '.');
