// Phi through the complementary error function.
#include "analysis/shared/standard_normal_cdf.h"

#include <cmath>

double StandardNormalCdf(double z) {
    // 1/sqrt(2) to the precision of the extended type.
    constexpr long double Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
    return static_cast<double>(0.5L * std::erfc(-static_cast<long double>(z) * Inverse_sqrt_2));
}
