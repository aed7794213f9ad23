// The results of one case as a JSON object, for scripts and batches. The keys
// are a stable interface (see the README's "JSON output"): PascalCase, the
// names of the batch's CSV columns.
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/case_types.h"

// Every field of results at full double precision (extended values are
// rounded to double), with what the analysis was run on:
//   "Version": the program's version,
//   "Criteria": "bayesian" or "combined",
//   "Inputs": {"ControlMeanX", "ControlSdX", "ControlMeanY", "ControlSdY",
//              "ControlCorrelation", "ControlN", "PatientX", "PatientY"}:
//             the eight values as used (ControlN a whole number),
//   "ZX", "ZY",
//   "DeficitX", "DeficitY": {"T", "POneTailed", "PercentBelow", "PercentLower",
//                            "PercentUpper", "MeetsDeficit"},
//   "Bsdt": {"PercentEstimate", "PValue", "PercentLower", "PercentUpper"},
//   "Rsdt": {"Psi", "PTwoTailed"}, or null under the Bayesian criteria,
//   "Classification": "strong", "classical" or "none",
//   "Df": degrees of freedom, ControlN - 1.
nlohmann::json CaseResultsJson(const TCaseInputs& inputs, const TCaseResults& results);
