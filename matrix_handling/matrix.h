// Small dense matrices of extended reals and the sort of an array of doubles:
// the linear-algebra kit of the Bayesian standardized difference test.
//
// Every matrix routine works on the leading n x n block (1 <= n <= 20) of its
// matrices. It reads nothing outside that block and writes nothing outside it
// in its output, so the rest of an output keeps whatever it held. Inputs are
// copied (their leading block only) before any output is written, so an output
// may be the same matrix as an input. n is not checked; n <= 0 does nothing.
#pragma once

#include <cstddef>
#include <vector>

inline constexpr int MatrixCapacity = 20;

// 20 x 20 extended reals, indexed from 1: M(i, j) is row i, column j.
struct TMatrix {
    long double Cells[MatrixCapacity][MatrixCapacity] = {};

    long double& operator()(int i, int j) { return Cells[i - 1][j - 1]; }
    long double operator()(int i, int j) const { return Cells[i - 1][j - 1]; }
};

// Doubles indexed from 1 to Length().
class TDoubleArray {
public:
    explicit TDoubleArray(int length) : Values(static_cast<std::size_t>(length)) {}

    double& operator()(int i) { return Values[static_cast<std::size_t>(i - 1)]; }
    double operator()(int i) const { return Values[static_cast<std::size_t>(i - 1)]; }
    int Length() const { return static_cast<int>(Values.size()); }

private:
    std::vector<double> Values;
};

// P := A x B on the leading n x n block; each entry sums A(i, k) B(k, j) in
// increasing k in extended precision.
inline void MatrixMultiply(const TMatrix& A, const TMatrix& B, int n, TMatrix& P);

// B(j, i) := A(i, j) for 1 <= i, j <= n.
inline void MatrixTranspose(const TMatrix& A, int n, TMatrix& B);

// B := inverse of A by Gauss-Jordan elimination. The pivot of column c is the
// first row r >= c with |W(r, c)| >= 1e-10 (absolute). When a column has no
// such row the routine returns at once, B holding the identity transformed by
// the columns already done; no error is raised.
inline void MatrixInverse(const TMatrix& A, int n, TMatrix& B);

// MatrixInverse that tells whether every column found its pivot: false when
// it stopped early and B holds only the partial result.
inline bool TryMatrixInverse(const TMatrix& A, int n, TMatrix& B);

// The lower-triangular L with A = L x transpose(L) on the leading 2 x 2 block.
// Reads A(1, 1), A(2, 1), A(2, 2); writes the four entries of L's 2 x 2 block.
// A matrix that is not positive definite raises the floating-point invalid
// operation or division-by-zero flag.
inline void Cholesky2x2(const TMatrix& A, TMatrix& L);

#include "matrix_kernels.h"

inline void MatrixMultiply(const TMatrix& A, const TMatrix& B, int n, TMatrix& P) {
    if (n == 2) {
        matrix_kernels::MultiplyOrder<2>(A, B, 2, P);
    } else {
        matrix_kernels::MultiplyAnyOrder(A, B, n, P);
    }
}

inline void MatrixTranspose(const TMatrix& A, int n, TMatrix& B) {
    if (n == 2) {
        matrix_kernels::Transpose<2>(A, 2, B);
    } else {
        matrix_kernels::TransposeAnyOrder(A, n, B);
    }
}

[[gnu::always_inline]] inline bool TryMatrixInverse(const TMatrix& A, int n, TMatrix& B) {
    return n == 2 ? matrix_kernels::Invert<2>(A, 2, B) : matrix_kernels::InvertAnyOrder(A, n, B);
}

inline void MatrixInverse(const TMatrix& A, int n, TMatrix& B) {
    TryMatrixInverse(A, n, B);
}

inline void Cholesky2x2(const TMatrix& A, TMatrix& L) {
    matrix_kernels::Cholesky(A, L);
}
