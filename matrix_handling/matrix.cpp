#include "matrix.h"

#include <cmath>
#include <utility>

namespace {

// Each routine is written once as a template on its order: N = 0 takes the
// order n at run time, N = 2 fixes it at compile time so that the order-2
// calls of the Bayesian test's inner loop run fully unrolled. Both do the same
// operations in the same order and give the same results.

template <int N> constexpr int Rows = N > 0 ? N : MatrixCapacity;

// The leading n x n block of a matrix, copied so that an output may coincide
// with an input. Only the block is copied: the analysis works with n = 2 and
// copying the whole 20 x 20 matrix would dominate its inner loop.
template <int N> struct TBlock {
    long double Cells[Rows<N>][Rows<N>];

    TBlock(const TMatrix& m, int n) {
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i) {
#pragma GCC unroll 4
            for (int j = 0; j < n; ++j) {
                Cells[i][j] = m.Cells[i][j];
            }
        }
    }

    long double& operator()(int i, int j) {
        return Cells[i - 1][j - 1];
    }
    long double operator()(int i, int j) const {
        return Cells[i - 1][j - 1];
    }
};

// P := a x b, a and b being either the input matrices themselves (when P is
// neither of them) or copies of their blocks.
template <int N, typename TA, typename TB>
void Multiply(const TA& a, const TB& b, int n, TMatrix& P) {
#pragma GCC unroll 4
    for (int i = 1; i <= n; ++i) {
#pragma GCC unroll 4
        for (int j = 1; j <= n; ++j) {
            long double sum = 0;
#pragma GCC unroll 4
            for (int k = 1; k <= n; ++k) {
                sum = sum + a(i, k) * b(k, j);
            }
            P(i, j) = sum;
        }
    }
}

template <int N> void MultiplyOrder(const TMatrix& A, const TMatrix& B, int n, TMatrix& P) {
    if (&P != &A && &P != &B) {
        Multiply<N>(A, B, n, P);
    } else {
        Multiply<N>(TBlock<N>(A, n), TBlock<N>(B, n), n, P);
    }
}

template <int N> void Transpose(const TMatrix& A, int n, TMatrix& B) {
    if (&A != &B) {
#pragma GCC unroll 4
        for (int i = 1; i <= n; ++i) {
#pragma GCC unroll 4
            for (int j = 1; j <= n; ++j) {
                B(j, i) = A(i, j);
            }
        }
        return;
    }
    TBlock<N> a(A, n);
#pragma GCC unroll 4
    for (int i = 1; i <= n; ++i) {
#pragma GCC unroll 4
        for (int j = 1; j <= n; ++j) {
            B(j, i) = a(i, j);
        }
    }
}

// Gauss-Jordan elimination on the working copy W of A, with B as the
// right-hand side; false when a column has no pivot.
template <int N> bool Invert(const TMatrix& A, int n, TMatrix& B) {
    TBlock<N> w(A, n);
#pragma GCC unroll 4
    for (int i = 1; i <= n; ++i) {
#pragma GCC unroll 4
        for (int j = 1; j <= n; ++j) {
            B(i, j) = (i == j) ? 1.0L : 0.0L;
        }
    }
#pragma GCC unroll 4
    for (int c = 1; c <= n; ++c) {
        // The first row from c down whose entry passes the absolute threshold.
        int r = c;
        while (r <= n && !(std::fabs(w(r, c)) >= 1e-10L)) {
            ++r;
        }
        if (r > n) {
            return false; // singular: B keeps the partial result
        }
        if (r != c) {
#pragma GCC unroll 4
            for (int j = 1; j <= n; ++j) {
                std::swap(w(r, j), w(c, j));
                std::swap(B(r, j), B(c, j));
            }
        }
        const long double v = 1.0L / w(c, c);
#pragma GCC unroll 4
        for (int j = 1; j <= n; ++j) {
            w(c, j) = w(c, j) * v;
            B(c, j) = B(c, j) * v;
        }
#pragma GCC unroll 4
        for (int i = 1; i <= n; ++i) {
            if (i == c) {
                continue;
            }
            const long double f = -w(i, c);
#pragma GCC unroll 4
            for (int j = 1; j <= n; ++j) {
                w(i, j) = f * w(c, j) + w(i, j);
                B(i, j) = f * B(c, j) + B(i, j);
            }
        }
    }
    return true;
}

} // namespace

void MatrixMultiply(const TMatrix& A, const TMatrix& B, int n, TMatrix& P) {
    if (n == 2) {
        MultiplyOrder<2>(A, B, 2, P);
    } else {
        MultiplyOrder<0>(A, B, n, P);
    }
}

void MatrixTranspose(const TMatrix& A, int n, TMatrix& B) {
    if (n == 2) {
        Transpose<2>(A, 2, B);
    } else {
        Transpose<0>(A, n, B);
    }
}

bool TryMatrixInverse(const TMatrix& A, int n, TMatrix& B) {
    return n == 2 ? Invert<2>(A, 2, B) : Invert<0>(A, n, B);
}

void MatrixInverse(const TMatrix& A, int n, TMatrix& B) {
    TryMatrixInverse(A, n, B);
}

void Cholesky2x2(const TMatrix& A, TMatrix& L) {
    const long double a11 = A(1, 1);
    const long double a21 = A(2, 1);
    const long double a22 = A(2, 2);
    const long double l11 = std::sqrt(a11);
    const long double l21 = a21 / l11;
    L(1, 1) = l11;
    L(1, 2) = 0;
    L(2, 1) = l21;
    L(2, 2) = std::sqrt(a22 - l21 * l21);
}
