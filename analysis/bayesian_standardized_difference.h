// The Bayesian standardized difference test (BSDT): is the difference between
// a patient's standardized scores on tasks X and Y larger than the control
// population would produce, with the population's means, standard deviations
// and correlation drawn from their posterior given the control sample?
#pragma once

#include "analysis/case_types.h"

// Restarts the generator of the calling thread, makes BsdtIterations Monte
// Carlo draws (inverse-Wishart covariance by Bartlett's decomposition, then
// the means), and summarizes the sample of normal probabilities of the
// patient's standardized difference: its mean turned to the patient's tail
// (PercentEstimate, PValue = PercentEstimate / 50) and its 2.5th and 97.5th
// percentiles (PercentLower, PercentUpper). Raises EArgumentError when the
// control statistics make a scatter matrix numerically singular.
TBsdtResult BayesianDifferenceTest(const TCaseInputs& inputs);
