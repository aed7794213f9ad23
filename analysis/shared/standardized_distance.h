// The squared Mahalanobis length z' R^-1 z of a vector of standardized
// deviations z under the correlation matrix R, by a Cholesky solve: a
// patient's distance from the population's means on several variables, in
// the units the power of the regression and profile tests take it in.
#pragma once

#include <vector>

// correlations: k x k row-major, k = z.size() from 1 to MatrixCapacity.
// Returns false, leaving distance untouched, when R is not positive definite
// (to the Cholesky factor's relative precision 1e-12).
bool StandardizedSquaredDistance(const std::vector<double>& correlations,
                                 const std::vector<long double>& z, long double& distance);
