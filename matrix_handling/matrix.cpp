#include "matrix.h"

#include <cmath>
#include <utility>

namespace {

// The leading n x n block of a matrix, copied so that an output may coincide
// with an input. Only the block is copied: the analysis works with n = 2 and
// copying the whole 20 x 20 matrix would dominate its inner loop.
struct TBlock {
    long double Cells[MatrixCapacity][MatrixCapacity];

    TBlock(const TMatrix& m, int n) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                Cells[i][j] = m.Cells[i][j];
            }
        }
    }

    long double& operator()(int i, int j) { return Cells[i - 1][j - 1]; }
};

} // namespace

void MatrixMultiply(const TMatrix& A, const TMatrix& B, int n, TMatrix& P) {
    TBlock a(A, n);
    TBlock b(B, n);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            long double sum = 0;
            for (int k = 1; k <= n; ++k) {
                sum = sum + a(i, k) * b(k, j);
            }
            P(i, j) = sum;
        }
    }
}

void MatrixTranspose(const TMatrix& A, int n, TMatrix& B) {
    TBlock a(A, n);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            B(j, i) = a(i, j);
        }
    }
}

bool TryMatrixInverse(const TMatrix& A, int n, TMatrix& B) {
    TBlock w(A, n);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            B(i, j) = (i == j) ? 1.0L : 0.0L;
        }
    }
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
            for (int j = 1; j <= n; ++j) {
                std::swap(w(r, j), w(c, j));
                std::swap(B(r, j), B(c, j));
            }
        }
        const long double v = 1.0L / w(c, c);
        for (int j = 1; j <= n; ++j) {
            w(c, j) = w(c, j) * v;
            B(c, j) = B(c, j) * v;
        }
        for (int i = 1; i <= n; ++i) {
            if (i == c) {
                continue;
            }
            const long double f = -w(i, c);
            for (int j = 1; j <= n; ++j) {
                w(i, j) = f * w(c, j) + w(i, j);
                B(i, j) = f * B(c, j) + B(i, j);
            }
        }
    }
    return true;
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
