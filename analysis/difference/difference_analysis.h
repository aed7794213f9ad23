// Tests of the difference between a patient's scores on two tasks X and Y
// against a control sample: the unstandardized difference test (UDT), the
// revised standardized difference test (RSDT), and the Bayesian standardized
// (or unstandardized) difference test (BSDT) under the standard or the
// calibrated prior.
#pragma once

#include "analysis/difference/difference_inputs.h"
#include "analysis/shared/run_context.h"

// Runs the test inputs.Test names. Raises EArgumentError (inputs outside the
// test's reach, with the reason) or EMathError (a floating-point fault).
TDifferenceAnalysisResult RunDifferenceAnalysis(const TDifferenceInputs& inputs,
                                                const TRunContext& context);

// The UDT: s_D = sqrt(s_x^2 + s_y^2 - 2 r s_x s_y), d = (x - m_x) - (y - m_y),
// t = d / (s_D sqrt((n + 1)/n)) on n - 1 df (p from the same t distribution
// function as the deficit test), Z_D = d / s_D with the interval of
// NoncentralityInterval on c = sqrt(n) Z_D.
TDifferenceAnalysisResult UnstandardizedDifferenceTest(const TDifferenceInputs& inputs,
                                                       const TRunContext& context);

// The RSDT of the dissociation analysis (RevisedDifferenceTest): two-sided as
// there; a one-sided p is half the two-sided p when the difference Z_X - Z_Y
// lies on the alternative's side, else 1 minus that half.
TDifferenceAnalysisResult RevisedDifferenceAnalysis(const TDifferenceInputs& inputs);
