#include "analysis/revised_standardized_difference.h"

#include <cmath>
#include <cstdint>

#include "analysis/modified_t.h"

TRsdtResult RevisedDifferenceTest(double patient_x, double patient_y, double control_mean_x,
                                  double control_sd_x, double control_mean_y, double control_sd_y,
                                  double n, double r) {
    using ld = long double;
    const double zx =
        static_cast<double>((static_cast<ld>(patient_x) - control_mean_x) / control_sd_x);
    const double zy =
        static_cast<double>((static_cast<ld>(patient_y) - control_mean_y) / control_sd_y);
    const ld rl = r;
    const ld nm1 = static_cast<ld>(n) - 1;
    const double b = static_cast<double>((1 - rl * r) * (1 + rl));
    const double a = static_cast<double>(
        (1 - rl) * (4 * (nm1 * nm1) + 4 * (1 + rl) * nm1 + (1 + rl) * (5 + rl)));
    const ld d = static_cast<ld>(zx) - zy;
    // c alone is held in extended precision; the other quantities as doubles.
    const ld c = -2 * (d * d) * n * (nm1 * nm1) / (static_cast<ld>(n) + 1);

    TRsdtResult result;
    const ld al = a;
    // The root (sqrt(a^2 - 4bc) - a) / (2b) rationalized to -2c / (sqrt(a^2 -
    // 4bc) + a): with c <= 0 < a every term is positive, so nothing cancels
    // (the first form loses the digits of a as n grows: with a ~ 4 n^2
    // (1 - r) and 4bc/a^2 ~ 1/n, about log10(n) of them).
    result.Psi = std::sqrt(-2 * c / (std::sqrt(al * a - 4 * static_cast<ld>(b) * c) + a));
    const std::int32_t df = static_cast<std::int32_t>(std::nearbyint(n)) - 1;
    result.PTwoTailed =
        2 * (1 - static_cast<ld>(StudentTCdf(df, static_cast<double>(std::fabs(result.Psi)))));
    return result;
}
