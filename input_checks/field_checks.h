// The checks that the Compute command applies to the eight worksheet fields,
// in one place for the desktop program, the command line and the batch.
#pragma once

#include <string>

#include "analysis/case_types.h"

// Reads the text of field `field` (1 to 8) as Compute does: ParseFieldValue
// with the field's caption, then its range check (fields 2 and 4 the standard
// deviations, 5 the correlation, 6 the sample size). On a refusal the message
// has gone to the feedback handler and the result is false.
bool CheckFieldText(int field, const std::string& text, double& value);

// A case from the eight checked values in field order; the sample size is the
// value of field 6 truncated toward zero.
TCaseInputs CaseInputsFromFields(const double (&values)[8], TCriteriaOption option);
