// Phi through erfc against the distribution library's normal distribution
// function (the incomplete gamma function, an independent route), over the
// body and both tails, and a known value.
#include "analysis/shared/standard_normal_cdf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "distrib/argument_checks.h"
#include "distrib/normal_distribution.h"

namespace {

// The library's route forms the lower tail as 1/2 - P(z^2/2, 1/2)/2 and
// stops its series and continued fraction early, so it is good to about
// 1e-10 relatively in the body and 1e-18 absolutely far in the lower tail:
// the comparison allows both, and known values check the last digits.
TEST(StandardNormalCdf, AgreesWithTheIncompleteGammaRouteAndKnownValues) {
    const tNormal_distribution normal(0, 1);
    for (double z = -30; z <= 8; z += 0.37) {
        const double expected = static_cast<double>(normal.Distribution_function(z));
        EXPECT_NEAR(expected, StandardNormalCdf(z), 1e-9 * expected + 1e-18) << z;
    }
    EXPECT_EQ(0.5, StandardNormalCdf(0));
    EXPECT_NEAR(0.15865525393145705, StandardNormalCdf(-1), 3e-17);
    EXPECT_NEAR(0.0013498980316300946, StandardNormalCdf(-3), 1e-18);
    EXPECT_NEAR(0.95, StandardNormalCdf(1.6448536269514722), 2e-16);
    // Phi(-1.959963984540054) = 0.025 (the 2.5% point).
    EXPECT_NEAR(0.025, StandardNormalCdf(-1.959963984540054), 1e-16);
    // Far in the lower tail, where the library's route underflows to 0:
    // Phi(-37) = 5.7255712225e-300 (Mills' ratio phi(z)/|z| (1 - 1/z^2 + 3/z^4)).
    EXPECT_NEAR(5.7255712225e-300, StandardNormalCdf(-37), 1e-10 * 5.7255712225e-300);
    EXPECT_EQ(1.0, StandardNormalCdf(40));
    EXPECT_EQ(0.0, StandardNormalCdf(-40));
}

// The per-run form of the library's distribution function gives its bits at
// every draw: zeros of both signs, the switch from the series to the
// continued fraction (z^2 / 2 = 3/2), both tails, the edge of 2^16 SDs and
// beyond it; and it refuses z^2 / 2 beyond the library's bound as the library
// does.
TEST(StandardLibraryNormalCdfOfDraw, GivesTheLibraryRoutesBits) {
    const tNormal_distribution normal(0, 1);
    const double sqrt_3 = std::sqrt(3.0);
    const double cases[] = {0.0,
                            -0.0,
                            1e-300,
                            -3e-9,
                            0.5,
                            -1.2,
                            std::nextafter(sqrt_3, 0.0),
                            sqrt_3,
                            std::nextafter(sqrt_3, 2.0),
                            -sqrt_3,
                            2.5,
                            -6.1,
                            38.4,
                            -39,
                            -1000,
                            65535.5,
                            -65535.5,
                            70000,
                            -1e300};
    for (const double z : cases) {
        SCOPED_TRACE(z);
        const double library = LibraryNormalCdfOfDraw(normal, z);
        const double per_run = StandardLibraryNormalCdfOfDraw(z);
        EXPECT_EQ(std::signbit(library), std::signbit(per_run));
        EXPECT_EQ(library, per_run);
    }
    for (double z = -40; z <= 9; z += 0.0137) {
        ASSERT_EQ(LibraryNormalCdfOfDraw(normal, z), StandardLibraryNormalCdfOfDraw(z)) << z;
    }
    EXPECT_THROW(LibraryNormalCdfOfDraw(normal, 65536), EArgumentError);
    EXPECT_THROW(StandardLibraryNormalCdfOfDraw(65536), EArgumentError);
    EXPECT_THROW(StandardLibraryNormalCdfOfDraw(-65536), EArgumentError);
    EXPECT_THROW(LibraryNormalCdfOfDraw(normal, std::nextafter(65536.0, 0.0)), EArgumentError);
    EXPECT_THROW(StandardLibraryNormalCdfOfDraw(std::nextafter(65536.0, 0.0)), EArgumentError);
}

} // namespace
