// The 2 x 2 Wishart draw of the Bayesian difference tests without
// covariates, by Bartlett's decomposition (Bartlett 1933; Odell and Feiveson
// 1966, JASA 61, 199-203), from deviates the caller draws in its own order.
//
// With E upper triangular, E(1, 1) = sqrt(u1), E(2, 2) = sqrt(u2) for
// chi-square deviates u1, u2 on nu and nu - 1 degrees of freedom and
// E(1, 2) = z0 a standard normal deviate, transpose(E) E is a Wishart draw
// with nu degrees of freedom and identity scale; with L the Cholesky factor
// of inverse(A), V = L transpose(E) E transpose(L) has scale inverse(A), and
// inverse(V) is the draw of the population's covariance matrix (inverse
// Wishart with scale A). Every product is formed in this order, so the tests
// that share it give the same bits as the general sampler for p = 2
// (analysis/covariates/wishart_sampler.h).
#pragma once

#include <cmath>

#include "matrix_handling/matrix.h"
#include "matrix_handling/matrix_2x2.h"

// b = inverse(a) of a 2 x 2 matrix; raises ECaseTooExtreme with the
// difference tests' one message when it cannot be formed.
void InvertOrFail2x2(const TMatrix& a, TMatrix& b);

class TBartlettWishart2x2 {
public:
    // scale: the 2 x 2 matrix A. Raises ECaseTooExtreme when inverse(A)
    // cannot be formed.
    explicit TBartlettWishart2x2(const TMatrix& scale);

    // v = L transpose(E) E transpose(L) from the deviates u1, u2 and z0.
    void Draw(long double u1, long double u2, long double z0, TMatrix& v);

    // The same draw, the same bits, on four values per matrix.
    TMatrix2 Draw2(long double u1, long double u2, long double z0) const {
        const TMatrix2 e{std::sqrt(u1), z0, 0, std::sqrt(u2)};
        const TMatrix2 w = Multiply2(Transpose2(e), e);
        return Multiply2(Multiply2(L2, w), Lt2);
    }

private:
    TMatrix L, Lt, E, Et, W, H;
    TMatrix2 L2, Lt2;
};
