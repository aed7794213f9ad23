// Phi through the complementary error function.
#include "analysis/shared/standard_normal_cdf.h"

#include <cmath>

#include "distrib/normal_distribution.h"
#include "distrib/special_functions.h"

double StandardNormalCdf(double z) {
    // 1/sqrt(2) to the precision of the extended type.
    constexpr long double Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
    return static_cast<double>(0.5L * std::erfc(-static_cast<long double>(z) * Inverse_sqrt_2));
}

double StandardNormalQuantile(double q) {
    double low = -40;
    double high = 40;
    while (true) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high) {
            break;
        }
        if (StandardNormalCdf(middle) < q) {
            low = middle;
        } else {
            high = middle;
        }
    }
    // The end whose probability lies nearer q.
    return q - StandardNormalCdf(low) <= StandardNormalCdf(high) - q ? low : high;
}

double LibraryNormalCdfOfDraw(const tNormal_distribution& normal, double z) {
    if (std::fabs(z) > 65536) {
        return z < 0 ? 0.0 : 1.0;
    }
    return static_cast<double>(normal.Distribution_function(z));
}

double StandardLibraryNormalCdfOfDraw(double z) {
    if (std::fabs(z) > 65536) {
        return z < 0 ? 0.0 : 1.0;
    }
    // tNormal_distribution::Distribution_function with Mu = 0 and Sigma = 1:
    // (z - 0) / 1 is z itself, and Gamma_p(z^2 / 2, 1/2) as Gamma_p chooses.
    const long double x = static_cast<long double>(z);
    const long double half_square = x * x / 2;
    long double p = 0;
    if (half_square > Integer_limit) {
        p = Gamma_p(half_square, 0.5L); // refused, with the library's message
    } else if (half_square < 0.5L + 1) {
        p = Gamma_series(half_square, 0.5L);
    } else {
        p = 1 - Gamma_fraction(half_square, 0.5L);
    }
    return static_cast<double>(x >= 0 ? 0.5L + 0.5L * p : 0.5L - 0.5L * p);
}
