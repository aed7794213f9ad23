/*
 * Factors a matrix row by row, then solves for each right-hand column with two triangular passes.
 * CholeskySolve divides by the diagonal of L, so it needs a factor for which CholeskyFactor
 * returned true.
 */
#include "cholesky.h"

#include <cmath>

bool CholeskyFactor(const TMatrix& A, int n, long double relative_floor, TMatrix& L) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            long double sum = 0;
            for (int k = 1; k < j; ++k) {
                sum = sum + L(i, k) * L(j, k);
            }
            if (i == j) {
                // For rows (4, 2) and (2, 5), L(1, 1) is 2, L(2, 1) is 1 and the second pivot is 5
                // - 1 = 4.
                const long double pivot = A(i, i) - sum;
                // Written so that a NaN pivot also fails.
                if (!(pivot > relative_floor * A(i, i)) || !(pivot > 0)) {
                    return false;
                }
                L(i, i) = std::sqrt(pivot);
            } else {
                L(i, j) = (A(i, j) - sum) / L(j, j);
            }
        }
        for (int j = i + 1; j <= n; ++j) {
            L(i, j) = 0;
        }
    }
    return true;
}

void CholeskySolve(const TMatrix& L, int n, const TMatrix& B, int columns, TMatrix& X) {
    for (int c = 1; c <= columns; ++c) {
        // L y = b, then transpose(L) x = y, in place in column c of X.
        for (int i = 1; i <= n; ++i) {
            // B(i, c) is read before X(i, c) is written, which lets X be B.
            long double sum = B(i, c);
            for (int k = 1; k < i; ++k) {
                sum = sum - L(i, k) * X(k, c);
            }
            X(i, c) = sum / L(i, i);
        }
        // Runs upward because row i needs the final values of the rows below it.
        for (int i = n; i >= 1; --i) {
            long double sum = X(i, c);
            for (int k = i + 1; k <= n; ++k) {
                sum = sum - L(k, i) * X(k, c);
            }
            X(i, c) = sum / L(i, i);
        }
    }
}
