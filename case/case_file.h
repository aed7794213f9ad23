// The case file: a patient's case as one JSON document (UTF-8), so that it
// can be saved, opened again without recomputing, and read by the command
// line. Numbers are written with the point as the decimal separator and with
// enough digits to be read back exactly; the reports keep their own text.
//
//   {"format": "tarvelin-case", "version": 1,
//    "identifier": "...", "session_date": "YYYY-MM-DD", "notes": "...",
//    "analyses": [{"analysis": "difference", "source": "form",
//                  "description": "...", "time": "YYYY-MM-DDTHH:MM:SS",
//                  "program_version": "...", "header": "...",
//                  "inputs": {"fields": {...}, "options": {...}, "groups": {...},
//                             "matrices": {...}, "matrix_files": {...},
//                             "decimal_separator": "."},
//                  "notes": [...], "results": [...], "report": [...]}]}
//
// A result is {"key": K, "kind": "number", "value": V} (kinds number,
// integer, text, flag), {"key": K, "kind": "interval", "lower": L, "upper": U}
// or {"key": K, "kind": "group", "members": [...]}; a number that is not
// finite is written as null.
#pragma once

#include <string>

#include "case/patient_case.h"

// The version this program writes; files of this version and older are read.
constexpr int CaseFileVersion = 1;

// The case as the text of its file.
std::string CaseFileText(const TPatientCase& patient_case);

// Reads the text of a case file into patient_case. False with a message in
// the user's terms when the text is not a case file this program can read
// (damaged, truncated, of a newer version); patient_case is then unchanged.
bool ReadCaseFile(const std::string& text, TPatientCase& patient_case, std::string& error);
