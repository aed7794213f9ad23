// The Bayesian test for a deficit on one task: the control population's mean
// and standard deviation are drawn from their posterior given the control
// sample (prior proportional to 1/sigma^2), and the patient's score is turned
// into the tail probability of each drawn population.
#pragma once

#include "analysis/deficit/deficit_analysis.h"

// Starts the calling thread's generator at stream inputs.Seed
// (Start_uniform_random_stream: stream 0 is Reset_uniform_random), then for
// each of inputs.Iterations iterations draws, in this order,
//   psi ~ chi-square with n - 1 degrees of freedom (tChi_square_distribution),
//   z ~ N(0, 1) (tNormal_distribution(0, 1)),
// and computes in extended precision sigma^2 = (n - 1) s^2 / psi,
// sigma = sqrt(sigma^2), mu = m + z sigma / sqrt(n), z_i = (x - mu) / sigma
// (held as a double) and p_i = StandardNormalCdf(z_i) (of -z_i for
// `greater`); the p_i are summed in extended precision in draw order.
//
// p is the mean of the p_i for a one-sided alternative. For `two-sided` the
// mean of Phi(z_i) is turned to the patient's side (100 - it when it exceeds
// 50 percent) and doubled. Percent is 100 times the one-sided mean on Side;
// its interval the alpha/2 and 1 - alpha/2 quantiles of 100 p_i
// (QuantilePositions), and the interval on Z those of z_i. Df is n - 1; Z the
// observed (x - m) / s.
TDeficitAnalysisResult BayesianDeficitTest(const TDeficitInputs& inputs,
                                           const TRunContext& context);
