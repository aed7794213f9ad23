// The remainder of Stirling's formula for log Gamma.
#include "stirling_correction.h"

#include <cmath>
#include <numbers>

long double Stirling_correction(long double z) {
    constexpr long double Half_log_2_pi = 0.918938533204672741780329736405617640L;
    if (z < 10) {
        return std::lgamma(z) - ((z - 0.5L) * std::log(z) - z + Half_log_2_pi);
    }
    // B_2k / (2k (2k - 1)), k = 1 .. 10.
    constexpr long double Coefficients[] = {
        1.0L / 12,         -1.0L / 360,           1.0L / 1260,         -1.0L / 1680,
        1.0L / 1188,       -691.0L / 360360,      1.0L / 156,          -3617.0L / 122400,
        43867.0L / 244188, -174611.0L / 125400,
    };
    const long double inverse = 1 / z;
    const long double inverse_squared = inverse * inverse;
    // Horner's rule in 1/z^2, from the smallest term.
    long double sum = 0;
    for (int i = 9; i >= 0; --i) {
        sum = sum * inverse_squared + Coefficients[i];
    }
    return sum * inverse;
}
