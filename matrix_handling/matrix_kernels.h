// The matrix routines' kernels, written once as templates on the order: N = 0
// takes the order n at run time, N = 2 fixes it at compile time. The order-2
// kernels are inline so that the Bayesian test's inner loop compiles them
// unrolled in place; both kinds do the same operations in the same order and
// give the same results. Include matrix.h rather than this file.
#pragma once

#include <cmath>
#include <utility>

namespace matrix_kernels {

template <int N> inline constexpr int Rows = N > 0 ? N : MatrixCapacity;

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

// Gauss-Jordan elimination on the working copy W of A, with the identity as
// the right-hand side R; R is written to B at the end, or when a column has no
// pivot (the result is then false and B holds the partial result).
template <int N> [[gnu::always_inline]] inline bool Invert(const TMatrix& A, int n, TMatrix& B) {
    TBlock<N> w(A, n);
    long double r_cells[Rows<N>][Rows<N>];
    auto R = [&r_cells](int i, int j) -> long double& { return r_cells[i - 1][j - 1]; };
#pragma GCC unroll 4
    for (int i = 1; i <= n; ++i) {
#pragma GCC unroll 4
        for (int j = 1; j <= n; ++j) {
            R(i, j) = (i == j) ? 1.0L : 0.0L;
        }
    }
    auto write_result = [&] {
#pragma GCC unroll 4
        for (int i = 1; i <= n; ++i) {
#pragma GCC unroll 4
            for (int j = 1; j <= n; ++j) {
                B(i, j) = R(i, j);
            }
        }
    };
#pragma GCC unroll 4
    for (int c = 1; c <= n; ++c) {
        // The first row from c down whose entry passes the absolute threshold.
        int r = c;
        while (r <= n && !(std::fabs(w(r, c)) >= 1e-10L)) {
            ++r;
        }
        if (r > n) {
            write_result(); // singular: the partial result
            return false;
        }
        if (r != c) {
#pragma GCC unroll 4
            for (int j = 1; j <= n; ++j) {
                std::swap(w(r, j), w(c, j));
                std::swap(R(r, j), R(c, j));
            }
        }
        const long double v = 1.0L / w(c, c);
#pragma GCC unroll 4
        for (int j = 1; j <= n; ++j) {
            w(c, j) = w(c, j) * v;
            R(c, j) = R(c, j) * v;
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
                R(i, j) = f * R(c, j) + R(i, j);
            }
        }
    }
    write_result();
    return true;
}

inline void Cholesky(const TMatrix& A, TMatrix& L) {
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

// The routines for any order, out of line.
void MultiplyAnyOrder(const TMatrix& A, const TMatrix& B, int n, TMatrix& P);
void TransposeAnyOrder(const TMatrix& A, int n, TMatrix& B);
bool InvertAnyOrder(const TMatrix& A, int n, TMatrix& B);

} // namespace matrix_kernels
