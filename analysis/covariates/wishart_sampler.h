// Draws from the Wishart and inverse Wishart distributions of any order p up
// to MatrixCapacity, by Bartlett's decomposition (Bartlett 1933; Odell and
// Feiveson 1966, JASA 61, 199-203).
//
// With T upper triangular, T(i, i) = sqrt of a chi-square deviate with
// nu - i + 1 degrees of freedom and T(i, j) a standard normal deviate for
// i < j, transpose(T) T is Wishart with nu degrees of freedom and identity
// scale. With L the Cholesky factor of inverse(A), L transpose(T) T
// transpose(L) is Wishart with scale inverse(A), and its inverse is inverse
// Wishart with scale A and nu degrees of freedom (mean A / (nu - p - 1)).
//
// Deviates are taken from the calling thread's generator in this order: the p
// chi-square deviates for T(1, 1) .. T(p, p), then the normal deviates above
// the diagonal row by row. For p = 2 this is the order of the Bayesian
// standardized difference test's draws, and every operation on the way to
// the covariance draw is the same, so the two give the same bits.
#pragma once

#include <memory>
#include <vector>

#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "matrix_handling/matrix.h"

class TWishartSampler {
public:
    // scale: the p x p block of a symmetric positive definite A; nu > p - 1.
    // Raises ECaseTooExtreme with message when inverse(A) or its Cholesky
    // factor cannot be formed.
    TWishartSampler(const TMatrix& scale, int p, long double nu, const char* message);

    // A Wishart draw with scale inverse(A): L transpose(T) T transpose(L).
    void DrawWishart(TMatrix& w);

    // An inverse Wishart draw with scale A: the inverse of a Wishart draw.
    // Raises ECaseTooExtreme with the constructor's message when the Wishart
    // draw is numerically singular.
    void DrawInverseWishart(TMatrix& sigma);

private:
    int P;
    const char* Message;
    TMatrix L, Lt, T, Tt, W, H, V;
    std::vector<std::unique_ptr<tChi_square_distribution>> Chi; // nu, nu - 1, ...
    std::unique_ptr<tNormal_distribution> Normal;
};
