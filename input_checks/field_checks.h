// The checks that the Compute command applies to the eight worksheet fields,
// in one place for the desktop program, the command line and the batch.
#pragma once

#include <string>

#include "analysis/case_types.h"
#include "number_text.h"

// The range check of field `field` (1 to 8) for a value already read: fields
// 2 and 4 the standard deviations, 5 the correlation, 6 the sample size.
// Returns the refusal's message, empty when the value is accepted.
std::string CheckFieldRange(int field, double value);

// Reads the text of field `field` (1 to 8) as Compute does: ReadNumberText
// with the field's caption, then CheckFieldRange. Returns the value or the
// message of the first refusal.
TNumberText CheckFieldText(int field, const std::string& text);

// A case from the eight checked values in field order; the sample size is the
// value of field 6 truncated toward zero.
TCaseInputs CaseInputsFromFields(const double (&values)[8], TCriteriaOption option);
