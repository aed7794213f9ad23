// The Bayesian test of the difference between a patient's scores on two
// tasks, standardized or not, under a choice of prior for the control
// population's covariance matrix, with alternatives and a level.
#pragma once

#include "analysis/difference/difference_inputs.h"
#include "analysis/shared/run_context.h"

// Starts the calling thread's generator at stream inputs.Seed
// (Start_uniform_random_stream; stream 0 is Reset_uniform_random) and makes
// inputs.Iterations accepted draws. Each task's values are first multiplied
// by the power of two that brings its SD into [1, 2) as the dissociation
// analysis's test does (for the unstandardized test both tasks by the power
// of the larger SD, which leaves the difference's scale common to both).
//
// Standard prior: with A the sums of squares and products matrix
// ((n - 1) s_x^2, (n - 1) r s_x s_y, (n - 1) s_y^2), each iteration draws
//   u1 ~ chi-square(n), u2 ~ chi-square(n - 1), z0 ~ N(0, 1)
// (Bartlett's decomposition of a Wishart with n df and scale inverse(A); its
// inverse is the covariance draw Sigma), then z1, z2 ~ N(0, 1) for the
// means mu = m + chol(Sigma) (z1, z2) / sqrt(n). Under this prior, standardized,
// two-sided, at a level of 0.95 and 100000 iterations from the fixed start,
// the draws, the p value and the percentage with its interval are bit for
// bit those of BayesianDifferenceTest.
//
// Calibrated prior: A is (n - 2) s_x^2 ... (scale (n - 2) S / (n - 1)) and
// the Wishart has n - 2 df: each attempt draws u1 ~ chi-square(n - 2),
// u2 ~ chi-square(n - 3), z0 ~ N(0, 1), forms the Wishart draw V, then one
// uniform deviate u (Uniform_random); the draw is kept when
// u^2 <= 1 - rho^2, rho = -V12 / sqrt(V11 V22) (the correlation of
// Sigma = inverse(V), in extended precision), otherwise a new attempt starts. A kept draw then
// takes z1, z2 for the means as above. Needs n >= 4; Df is n - 2.
//
// z_i = (Z_x,i - Z_y,i) / sqrt(2 - 2 rho_i) (standardized) or
// ((x - mu_x) - (y - mu_y)) / sqrt(sigma_x^2 + sigma_y^2 - 2 sigma_xy)
// (unstandardized); p_i = Phi(z_i) (Phi(-z_i) for `greater`). p, Percent and
// the intervals are summarized as in the Bayesian deficit test: `less` the
// mean of the p_i, `two-sided` the mean turned to the patient's side and
// doubled; the interval on Z_DCC (or Z_D) the quantiles of z_i.
//
// Raises ECaseTooExtreme (an EArgumentError) when the control statistics make
// a scatter matrix numerically singular, and EArgumentError for the
// calibrated prior with n = 3 and when the calibrated prior has rejected 1000
// draws for each one it needed. A cancelled context: ERunCancelled.
TDifferenceAnalysisResult BayesianDifferenceWithPrior(const TDifferenceInputs& inputs,
                                                      const TRunContext& context);
