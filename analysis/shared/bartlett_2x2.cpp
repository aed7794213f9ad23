/*
 * Factors inverse(scale) once in the constructor, so that each Draw only fills E and multiplies.
 * Draw works in member matrices, so concurrent calls on one object would overwrite each other.
 */
#include "analysis/shared/bartlett_2x2.h"

#include <cmath>

#include "analysis/case_too_extreme.h"

void InvertOrFail2x2(const TMatrix& a, TMatrix& b) {
    if (!TryMatrixInverse(a, 2, b)) {
        throw ECaseTooExtreme(DifferenceTooExtremeMessage);
    }
}

TBartlettWishart2x2::TBartlettWishart2x2(const TMatrix& scale) {
    TMatrix b;
    InvertOrFail2x2(scale, b);
    Cholesky2x2(b, L);
    MatrixTranspose(L, 2, Lt);
    // Set once: Draw writes the other three elements and relies on this zero.
    E(2, 1) = 0;
    L2 = LeadingBlock2(L);
    Lt2 = LeadingBlock2(Lt);
}

void TBartlettWishart2x2::Draw(long double u1, long double u2, long double z0, TMatrix& v) {
    E(1, 1) = std::sqrt(u1);
    E(1, 2) = z0;
    E(2, 2) = std::sqrt(u2);
    MatrixTranspose(E, 2, Et);
    MatrixMultiply(Et, E, 2, W);
    MatrixMultiply(L, W, 2, H);
    MatrixMultiply(H, Lt, 2, v);
}
