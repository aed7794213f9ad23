/*
 * Prepares what is the same for every draw once, in the constructor: the Cholesky factor of the
 * inverted scale, its transpose and the deviate generators. Each draw then costs only new deviates
 * and a few matrix products. The inverse Wishart draw lets the Wishart draw fill V and inverts
 * that. The work matrices are members, so two threads must not draw from one sampler at once.
 */
#include "analysis/covariates/wishart_sampler.h"

#include <cmath>

#include "analysis/case_too_extreme.h"
#include "matrix_handling/cholesky.h"

TWishartSampler::TWishartSampler(const TMatrix& scale, int p, long double nu, const char* message)
    : P(p), Message(message), Normal(std::make_unique<tNormal_distribution>(0.0L, 1.0L)) {
    TMatrix inverse;
    if (!TryMatrixInverse(scale, p, inverse)) {
        throw ECaseTooExtreme(message);
    }
    // For p = 2 the factor's operations are those of Cholesky2x2.
    if (!CholeskyFactor(inverse, p, 0, L)) {
        throw ECaseTooExtreme(message);
    }
    MatrixTranspose(L, p, Lt);
    for (int i = 1; i <= p; ++i) {
        Chi.push_back(std::make_unique<tChi_square_distribution>(nu - (i - 1)));
        // Zeroed once is enough: a draw rewrites only the diagonal and the entries above it.
        for (int j = 1; j < i; ++j) {
            T(i, j) = 0;
        }
    }
}

void TWishartSampler::DrawWishart(TMatrix& w) {
    for (int i = 1; i <= P; ++i) {
        T(i, i) = std::sqrt(Chi[static_cast<std::size_t>(i - 1)]->Random_value());
    }
    for (int i = 1; i <= P; ++i) {
        for (int j = i + 1; j <= P; ++j) {
            T(i, j) = Normal->Random_value();
        }
    }
    MatrixTranspose(T, P, Tt);
    MatrixMultiply(Tt, T, P, W);
    MatrixMultiply(L, W, P, H);
    MatrixMultiply(H, Lt, P, w);
}

void TWishartSampler::DrawInverseWishart(TMatrix& sigma) {
    DrawWishart(V);
    if (!TryMatrixInverse(V, P, sigma)) {
        throw ECaseTooExtreme(Message);
    }
}
