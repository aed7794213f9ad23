// The plain-text report of the test of a score against a regression
// prediction.
#pragma once

#include <string>
#include <vector>

#include "analysis/regression/regression_analysis.h"

// Appends the report: the analysis and its choices, input_lines, the equation
// (a, b, R^2 when built from summaries, s_y.x), the prediction, the
// discrepancy, s_N+1, t, df, p, the percentage with its interval and z_OP
// with its interval.
void WriteRegressionReport(const TRegressionInputs& inputs, const TRegressionAnalysisResult& result,
                           const std::vector<std::string>& input_lines,
                           std::vector<std::string>& lines, char decimal_separator = '.');
