// 2 x 2 matrices of extended reals held as four values, for the inner loop of
// the Bayesian standardized difference test: the transpose, product, inverse
// and Cholesky factor of matrix.h at order 2, each the same operations in the
// same order (so the same bits), without the 20 x 20 storage of TMatrix.
#pragma once

#include <cmath>
#include <utility>

#include "matrix_handling/matrix.h"

struct TMatrix2 {
    long double A11 = 0;
    long double A12 = 0;
    long double A21 = 0;
    long double A22 = 0;
};

// The leading 2 x 2 block of m.
inline TMatrix2 LeadingBlock2(const TMatrix& m) {
    return TMatrix2{m(1, 1), m(1, 2), m(2, 1), m(2, 2)};
}

inline TMatrix2 Transpose2(const TMatrix2& a) {
    return TMatrix2{a.A11, a.A21, a.A12, a.A22};
}

// a x b, each entry summed from 0 in increasing k, as MatrixMultiply sums it.
inline TMatrix2 Multiply2(const TMatrix2& a, const TMatrix2& b) {
    TMatrix2 p;
    p.A11 = (0.0L + a.A11 * b.A11) + a.A12 * b.A21;
    p.A12 = (0.0L + a.A11 * b.A12) + a.A12 * b.A22;
    p.A21 = (0.0L + a.A21 * b.A11) + a.A22 * b.A21;
    p.A22 = (0.0L + a.A21 * b.A12) + a.A22 * b.A22;
    return p;
}

// b := inverse(a) by the Gauss-Jordan elimination of MatrixInverse (pivot:
// the first row whose entry is at least 1e-10 in size); false, leaving b
// unspecified, when a column has no pivot.
inline bool TryInvert2(const TMatrix2& a, TMatrix2& b) {
    long double w11 = a.A11, w12 = a.A12, w21 = a.A21, w22 = a.A22;
    long double r11 = 1, r12 = 0, r21 = 0, r22 = 1;
    // Column 1.
    if (!(std::fabs(w11) >= 1e-10L)) {
        if (!(std::fabs(w21) >= 1e-10L)) {
            return false;
        }
        std::swap(w11, w21);
        std::swap(w12, w22);
        std::swap(r11, r21);
        std::swap(r12, r22);
    }
    long double v = 1.0L / w11;
    w11 = w11 * v;
    r11 = r11 * v;
    w12 = w12 * v;
    r12 = r12 * v;
    long double f = -w21;
    w21 = f * w11 + w21;
    r21 = f * r11 + r21;
    w22 = f * w12 + w22;
    r22 = f * r12 + r22;
    // Column 2.
    if (!(std::fabs(w22) >= 1e-10L)) {
        return false;
    }
    v = 1.0L / w22;
    w21 = w21 * v;
    r21 = r21 * v;
    w22 = w22 * v;
    r22 = r22 * v;
    f = -w12;
    w11 = f * w21 + w11;
    r11 = f * r21 + r11;
    w12 = f * w22 + w12;
    r12 = f * r22 + r12;
    b = TMatrix2{r11, r12, r21, r22};
    return true;
}

// The lower-triangular factor of a, as Cholesky2x2: reads A11, A21, A22.
inline TMatrix2 Cholesky2(const TMatrix2& a) {
    const long double l11 = std::sqrt(a.A11);
    const long double l21 = a.A21 / l11;
    return TMatrix2{l11, 0, l21, std::sqrt(a.A22 - l21 * l21)};
}
