#include "analysis/covariates/wishart_sampler.h"

#include <cmath>

#include <gtest/gtest.h>

#include "distrib/uniform_random.h"

namespace {

// The mean of an inverse Wishart draw with scale A and nu degrees of freedom
// is A / (nu - p - 1); the mean of the Wishart draw with scale inverse(A) is
// nu inverse(A). Checked for p = 3 against the closed forms.
TEST(WishartSampler, MeansOfTheDrawsMatchTheClosedForms) {
    const int p = 3;
    const long double nu = 12;
    TMatrix a;
    const long double cells[3][3] = {{4, 1.2L, -0.8L}, {1.2L, 2.25L, 0.3L}, {-0.8L, 0.3L, 1}};
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            a(i + 1, j + 1) = cells[i][j];
    TMatrix a_inverse;
    ASSERT_TRUE(TryMatrixInverse(a, p, a_inverse));

    Reset_uniform_random();
    TWishartSampler sampler(a, p, nu, "singular");
    const int draws = 200000;
    long double sum_iw[3][3] = {}, sum_w[3][3] = {};
    TMatrix sigma, w;
    for (int d = 0; d < draws; ++d) {
        sampler.DrawInverseWishart(sigma);
        sampler.DrawWishart(w);
        for (int i = 1; i <= p; ++i)
            for (int j = 1; j <= p; ++j) {
                sum_iw[i - 1][j - 1] += sigma(i, j);
                sum_w[i - 1][j - 1] += w(i, j);
            }
    }
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= p; ++j) {
            // Monte Carlo error of a mean of 200000 draws: under 1% of the
            // diagonal scale here.
            const double iw = static_cast<double>(sum_iw[i - 1][j - 1] / draws);
            EXPECT_NEAR(iw, static_cast<double>(a(i, j) / (nu - p - 1)),
                        0.01 * static_cast<double>(a(i, i) / (nu - p - 1)))
                << i << ", " << j;
            const double wm = static_cast<double>(sum_w[i - 1][j - 1] / draws);
            EXPECT_NEAR(wm, static_cast<double>(nu * a_inverse(i, j)),
                        0.01 * static_cast<double>(nu * a_inverse(i, i)))
                << i << ", " << j;
        }
}

} // namespace
