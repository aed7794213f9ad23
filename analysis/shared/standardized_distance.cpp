// z' R^-1 z by the Cholesky factor of R.
#include "analysis/shared/standardized_distance.h"

#include "matrix_handling/cholesky.h"

bool StandardizedSquaredDistance(const std::vector<double>& correlations,
                                 const std::vector<long double>& z, long double& distance) {
    const int k = static_cast<int>(z.size());
    TMatrix r, l, b, x;
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            // The matrices count from 1 and the vectors from 0: row 2, column 1 of a 3 x 3 R is
            // correlations[3].
            r(i, j) = correlations[static_cast<std::size_t>((i - 1) * k + j - 1)];
        }
        b(i, 1) = z[static_cast<std::size_t>(i - 1)];
    }
    if (!CholeskyFactor(r, k, 1e-12L, l)) {
        return false;
    }
    CholeskySolve(l, k, b, 1, x);
    // x solves R x = z, so the sum of products is z' R^-1 z without forming an inverse.
    long double sum = 0;
    for (int i = 1; i <= k; ++i) {
        sum += b(i, 1) * x(i, 1);
    }
    distance = sum;
    return true;
}
