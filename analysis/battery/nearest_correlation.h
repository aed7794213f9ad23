// The nearest correlation matrix (in the Frobenius norm) to a symmetric
// matrix with unit diagonal that is not positive definite, as rounded
// published correlation matrices often are: Higham's alternating projections
// with Dykstra's correction (Higham 2002, IMA J. Numer. Anal. 22, 329-343,
// Algorithm 3.3), alternately onto the matrices whose eigenvalues are at or
// above a floor and onto those with unit diagonal, until successive iterates
// differ by less than 1e-12 (at most 10000 iterations). The floor (1e-6 here)
// keeps the result strictly positive definite, so that it has a Cholesky
// factor.
#pragma once

#include "matrix_handling/matrix.h"

// The repaired matrix on the leading n x n block; returns the largest change
// of an entry.
long double NearestCorrelationMatrix(const TMatrix& r, int n, TMatrix& repaired);

// The smallest eigenvalue of the symmetric leading n x n block of r.
long double SmallestEigenvalue(const TMatrix& r, int n);
