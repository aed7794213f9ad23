// Eigenvalues and eigenvectors of a symmetric matrix by the cyclic Jacobi
// method (Golub and Van Loan, Matrix Computations, 4th ed., section 8.5.3):
// sweeps of plane rotations, each annihilating one off-diagonal entry, until
// the off-diagonal sum of squares falls below 1e-30 of the total (at most 100
// sweeps; a few suffice for the orders used here, up to MatrixCapacity).
// Eigenvalues are accurate to about 1e-17 times the matrix's norm.
#pragma once

#include "matrix.h"

// values(i, 1) the eigenvalues (in no particular order) and column i of
// vectors the unit eigenvector of values(i, 1), for the symmetric leading
// n x n block of a (only the lower triangle is read).
void SymmetricEigen(const TMatrix& a, int n, TMatrix& values, TMatrix& vectors);
