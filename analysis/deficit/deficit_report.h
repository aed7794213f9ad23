// The plain-text report of the test for a deficit on one task.
#pragma once

#include <string>
#include <vector>

#include "analysis/deficit/deficit_analysis.h"

// Appends the report to lines: the test and its choices, input_lines (the
// inputs as the front-end describes them), then t (3 decimals), df, p (5),
// the effect size with its interval (3), and the percentage of the control
// population beyond the patient with its interval (4).
void WriteDeficitReport(const TDeficitInputs& inputs, const TDeficitAnalysisResult& result,
                        const std::vector<std::string>& input_lines,
                        std::vector<std::string>& lines, char decimal_separator = '.');
