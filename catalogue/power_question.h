// The question every power entry asks and the named results of its answer:
// the significance level, then either the power at n controls or the
// smallest n that reaches a target power (--sample-size with --power), and
// the results N, Power, PowerSe, or TargetPower, Reached, N, Power, PowerSe,
// NTried and LimitingPower. The entries of the deficit and difference tests
// add their simulation's options after these; those of the regression and
// profile tests, in closed form, none.
#pragma once

#include <string>
#include <vector>

#include "analysis_catalogue.h"
#include "power_report.h"

// --alpha, --sample-size, --n (n_help its help; a whole number from 1 to
// 10^8, without --sample-size) and --power (with --sample-size).
void AddPowerQuestionOptions(TAnalysisEntry& entry, const std::string& n_help);

// The answer's named results, appended to values in the order above.
void AddPowerAnswerValues(const TPowerReportInput& report, std::vector<TResultValue>& values);
