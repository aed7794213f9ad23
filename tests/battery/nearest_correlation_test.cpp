// Eigenvalues by Jacobi and the nearest correlation matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/battery/nearest_correlation.h"
#include "matrix_handling/cholesky.h"
#include "matrix_handling/symmetric_eigen.h"

namespace {

// Equal correlations rho on k tests: eigenvalues 1 + (k - 1) rho once and
// 1 - rho k - 1 times.
TEST(SymmetricEigen, EqualCorrelationClosedForm) {
    const int k = 6;
    const long double rho = 0.3L;
    TMatrix a;
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            a(i, j) = i == j ? 1 : rho;
        }
    }
    TMatrix values, vectors;
    SymmetricEigen(a, k, values, vectors);
    int large = 0;
    for (int i = 1; i <= k; ++i) {
        if (std::fabs(values(i, 1) - (1 + (k - 1) * rho)) < 1e-15L) {
            ++large;
        } else {
            EXPECT_NEAR(static_cast<double>(values(i, 1)), static_cast<double>(1 - rho), 1e-15);
        }
        // A v = lambda v.
        for (int r = 1; r <= k; ++r) {
            long double av = 0;
            for (int c = 1; c <= k; ++c) {
                av += a(r, c) * vectors(c, i);
            }
            EXPECT_NEAR(static_cast<double>(av), static_cast<double>(values(i, 1) * vectors(r, i)),
                        1e-15);
        }
    }
    EXPECT_EQ(large, 1);
}

// The 3 x 3 matrix with correlations .9, .9, -.9 is not positive
// definite; its repair has unit diagonal, a Cholesky factor, and is a fixed
// point: repairing a correlation matrix changes nothing.
TEST(NearestCorrelation, RepairGivesAPositiveDefiniteCorrelationMatrix) {
    TMatrix r;
    const long double v[3][3] = {{1, .9L, -.9L}, {.9L, 1, .9L}, {-.9L, .9L, 1}};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            r(i, j) = v[i - 1][j - 1];
        }
    }
    EXPECT_NEAR(static_cast<double>(SmallestEigenvalue(r, 3)), -0.8, 1e-15);
    TMatrix repaired, l;
    const long double change = NearestCorrelationMatrix(r, 3, repaired);
    EXPECT_GT(change, 0.1L);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(repaired(i, i), 1);
    }
    EXPECT_GE(SmallestEigenvalue(repaired, 3), 0.9e-6L);
    EXPECT_TRUE(CholeskyFactor(repaired, 3, 1e-12L, l));
    // By symmetry of the problem the repaired off-diagonals keep their pattern.
    EXPECT_NEAR(static_cast<double>(repaired(1, 2)), static_cast<double>(repaired(2, 3)), 1e-9);
    TMatrix again;
    EXPECT_LT(NearestCorrelationMatrix(repaired, 3, again), 1e-9L);
}

} // namespace
