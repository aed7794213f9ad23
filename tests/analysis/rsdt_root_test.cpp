// The RSDT statistic as n grows: the root of b x^2 + a x + c = 0 against
// mpmath at 40 digits (the same coefficients, the quadratic formula in
// 40-digit arithmetic), where the unrationalized root lost about log10(n)
// digits to cancellation.
#include <gtest/gtest.h>

#include "analysis/revised_standardized_difference.h"

namespace {

TEST(RsdtRoot, KeepsItsDigitsAsNGrows) {
    struct TCase {
        double N, R, Zx, Zy;
        long double Psi; // mpmath
    };
    const TCase cases[] = {
        {20, 0.5, -2, 0, 1.8693946666939317886L},
        {1e4, -0.9, 0.125, 0, 0.064120120398680635194L},
        // 0.0640571 before: 1e-3 relative off.
        {1e6, -0.9, 0.125, 0, 0.064123611737335674711L},
        {1e6, 0.5, -2, 1, 2.9999962499918437747L},
        {1e8, 0.9, 0.01, -0.01, 0.044721358901536085686L},
    };
    for (const TCase& c : cases) {
        // Control means 0 and SDs 1: the scores are the z scores.
        const TRsdtResult r = RevisedDifferenceTest(c.Zx, c.Zy, 0, 1, 0, 1, c.N, c.R);
        EXPECT_NEAR(static_cast<double>(r.Psi / c.Psi), 1, 1e-14)
            << "n " << c.N << " r " << c.R << " z " << c.Zx << " " << c.Zy;
    }
}

} // namespace
