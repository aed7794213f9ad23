// The plain-text report of the base rates of abnormal scores on a battery.
#pragma once

#include <string>
#include <vector>

#include "analysis/battery/battery_analysis.h"

// Appends the report to lines: the analysis and its choices, input_lines (the
// inputs as the front end describes them: the cut-off and the matrix's
// source), the repair when one was made, then for each count (scores below
// the cut-off, deviations from the person's own mean, pairwise differences)
// P(count >= j) for every j with its Monte Carlo standard error beside the
// value that assumes independent tests, and with the patient's scores the
// patient's count and its base rate.
void WriteBatteryReport(const TBatteryInputs& inputs, const TBatteryResult& result,
                        const std::vector<std::string>& input_lines,
                        std::vector<std::string>& lines, char decimal_separator = '.');
