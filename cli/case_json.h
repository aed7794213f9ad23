// The results of one case as a JSON object, for scripts and batches.
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/case_types.h"

// Every field of results at full double precision (extended values are
// rounded to double), with the degrees of freedom of inputs:
//   "ZX", "ZY",
//   "DeficitX", "DeficitY": {"T", "POneTailed", "PercentBelow", "PercentLower",
//                            "PercentUpper", "MeetsDeficit"},
//   "Bsdt": {"PercentEstimate", "PValue", "PercentLower", "PercentUpper"},
//   "Rsdt": {"Psi", "PTwoTailed"}, or null under the Bayesian criteria,
//   "Classification": "dcStrong", "dcClassical" or "dcNone",
//   "df": ControlN - 1.
nlohmann::json CaseResultsJson(const TCaseInputs& inputs, const TCaseResults& results);
