// One run of the single-case analysis, from a case's inputs to every result
// the report prints or decides on.
#pragma once

#include "analysis/case_types.h"
#include "analysis/shared/run_context.h"

// Monte Carlo iterations of the Bayesian standardized difference test.
inline constexpr int BsdtIterations = 100000;

// Deficit tests with their intervals on X then Y, the RSDT (combined criteria
// only), the BSDT, the z scores and the classification. Deterministic: the
// BSDT restarts the generator of the calling thread. An EArgumentError or an
// EMathError (floating-point fault) ends the run and propagates. The interval
// search's warning ("Too many steps") goes to context.Warn.
TCaseResults RunCaseAnalysis(const TCaseInputs& inputs, const TRunContext& context);
