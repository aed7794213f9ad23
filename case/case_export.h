// A case read back for the command line: every report with its header, and a
// table of one row per analysis.
#pragma once

#include <string>
#include <vector>

#include "case/patient_case.h"

// Each analysis's header line and report lines, the reports separated by the
// report rule, as the desktop's results viewer shows them.
std::vector<std::string> CaseReportLines(const TPatientCase& patient_case);

// CSV (RFC 4180, line feed endings) with the columns identifier,
// session_date, time, analysis, description and results: one row per
// analysis, its key results as "Key=value" pairs separated by "; " (a
// group's members as "Group.Key"), numbers with the point and up to 17
// significant digits.
std::string CaseCsv(const TPatientCase& patient_case);
