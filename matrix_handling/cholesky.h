// The Cholesky factorization of a symmetric positive definite matrix and the
// solution of linear systems with it, for any order up to MatrixCapacity.
#pragma once

#include "matrix.h"

// The lower-triangular L with A = L x transpose(L) on the leading n x n block
// (the Cholesky-Banachiewicz order: row by row, each entry's sum taken in
// increasing column order in extended precision). Reads only the lower
// triangle of A. Returns false, leaving L partly written, when a pivot
// A(j, j) - sum L(j, k)^2 is not above relative_floor * A(j, j), that is when
// A is not positive definite or so near singular that a variable is, to that
// relative precision, a linear function of the ones before it.
bool CholeskyFactor(const TMatrix& A, int n, long double relative_floor, TMatrix& L);

// X := inverse(A) B for the n x columns block of B, where L is A's Cholesky
// factor: forward substitution with L, then back substitution with
// transpose(L). X may be B.
void CholeskySolve(const TMatrix& L, int n, const TMatrix& B, int columns, TMatrix& X);
