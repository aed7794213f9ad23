// Builders of an entry's fields and options, and the result that holds a
// matrix, shared by the entries so that each describes only what is its own.
#pragma once

#include <string>
#include <vector>

#include "analysis_catalogue.h"

TCatalogueField MakeField(const char* key, const char* caption, const char* accepts,
                          TFieldCheck check, const char* usage, bool from_controls = false);

// The worksheet's eight fields of two tasks (controls' means, SDs,
// correlation and n, then the patient's two scores) with its captions and
// checks; the first six come from raw control data where it is given.
std::vector<TCatalogueField> TwoTaskFields();

// A refusal of the field, option, group or matrix key with message.
TAnalysisOutcome BadInput(const std::string& key, const std::string& message);

// A choice among choices with its default.
TCatalogueOption MakeChoice(const char* key, const char* caption, const char* help,
                            std::vector<TOptionChoice> choices, const char* default_value,
                            const char* value_name);

// A number (kind Number or Integer) within [minimum, maximum] (Number: ends
// excluded), applying only while only_when holds.
TCatalogueOption MakeNumeric(const char* key, const char* caption, const char* help,
                             TOptionKind kind, const char* default_value, double minimum,
                             double maximum, const char* value_name,
                             std::vector<TOptionCondition> only_when);

// The "correlations" matrix input: what it holds (e.g. "the controls'
// correlations of the tasks in the order given"), to which its help adds that
// a first line of names may come first, and the text of the file its
// entry's example names.
TCatalogueMatrix CorrelationsMatrix(const std::string& contents, const std::string& example_text);

// A square matrix (row-major values, one name per row) as a group of rows,
// each a group of numbers keyed by the column's name.
TResultValue MatrixValue(const std::string& key, const std::vector<double>& values,
                         const std::vector<std::string>& names);
