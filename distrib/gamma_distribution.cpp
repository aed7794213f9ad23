// Gamma distribution with shape alpha and rate beta, and the chi-square
// distribution as the gamma with alpha = nu/2 and beta = 1/2.
#include "gamma_distribution.h"

#include <cmath>
#include <numbers>

#include "uniform_random.h"

tGamma_distribution::tGamma_distribution(long double alpha, long double beta) {
    Parameter_count = 2;
    Parameters[1] = {0, false, 0, Integer_limit};
    Parameters[2] = {0, false, 0, Integer_limit};
    Set_parameters(alpha, beta, 0);
}

bool tGamma_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Shape = p1;
    Rate = p2;
    const long double alpha = Shape;
    Log_constant = alpha * std::log(Rate) - Log_gamma(alpha);
    Support_low = 0;
    Support_high = Integer_limit;
    if (alpha > 1) {
        // Ends of v in the ratio-of-uniforms region of the density re-centred
        // at its mode alpha - 1; the extremes of x sqrt(h(x)) lie at 1 -+ s.
        const long double s = std::sqrt(2 * alpha - 1);
        Draw_c1 =
            (1 - s) *
            std::sqrt(std::exp((alpha - 1) * (std::log(alpha - s) - std::log(alpha - 1)) + s - 1));
        Draw_c2 =
            (1 + s) *
            std::sqrt(std::exp((alpha - 1) * (std::log(alpha + s) - std::log(alpha - 1)) - s - 1));
    } else if (alpha < 1) {
        const long double e = std::numbers::e_v<long double>;
        Draw_c1 = (e + alpha) / e;
        Draw_c2 = 1 / alpha;
    }
    return result;
}

bool tGamma_distribution::In_support(long double x) const {
    if (Shape < 1) {
        return tContinuous_distribution::In_support(x) && x > 0;
    }
    return tContinuous_distribution::In_support(x);
}

long double tGamma_distribution::Density(long double x) const {
    if (In_support(x) && x > 0) {
        return std::exp((Shape - 1) * std::log(x) + Log_constant - Rate * x);
    }
    if (Nearly_equal(Shape, 1) && x == 0) {
        return Rate; // the exponential density at its origin
    }
    return 0;
}

// alpha <= 500: P(alpha, beta x). Above, the Wilson-Hilferty approximation
// (Wilson and Hilferty 1931): (beta x / alpha)^(1/3) is close to normal with
// mean 1 - 1/(9 alpha) and variance 1/(9 alpha).
long double tGamma_distribution::Distribution_function(long double x) const {
    if (!In_support(x)) {
        return x <= 0 ? 0 : 1;
    }
    const long double alpha = Shape;
    if (alpha <= 500) {
        return Gamma_p(Rate * x, alpha);
    }
    const long double y = Power_real(Rate * x / alpha, 1.0L / 3);
    const long double shifted = y - 1 + 1 / (9 * alpha);
    const long double z = shifted * std::sqrt(9 * alpha);
    const long double p = Gamma_p(4.5L * alpha * (shifted * shifted), 0.5L);
    return z >= 0 ? (1 + p) / 2 : (1 - p) / 2;
}

long double tGamma_distribution::Mean() const {
    return Shape / Rate;
}

long double tGamma_distribution::Variance() const {
    return Shape / (Rate * Rate);
}

// alpha = 1: the exponential by inversion (one deviate).
// alpha > 1: ratio of uniforms about the mode alpha - 1, with quick acceptance
//   and rejection bounds before the logarithmic test; u is drawn before v.
// alpha < 1: Ahrens and Dieter's GS rejection method (Computing 12, 1974,
//   223-246); p is drawn before u.
// Every branch scales its gamma(alpha, 1) deviate by 1/beta.
long double tGamma_distribution::Random_value() const {
    const long double alpha = Shape;
    long double x;
    if (alpha == 1) {
        x = -std::log(Uniform_random());
    } else if (alpha > 1) {
        for (;;) {
            const long double u = Uniform_random();
            const long double v = Uniform_random() * (Draw_c2 - Draw_c1) + Draw_c1;
            x = v / u;
            const long double w = x + alpha - 1;
            const long double t = -2 * u * u + 8 * u - 6;
            if (x >= 0) {
                if (w * w * t <= -x * x * (x + w)) {
                    break;
                }
                if (-u * x * x <= (2 * u * u - 2) * w) {
                    continue;
                }
            } else {
                if (t * w <= -x * x) {
                    break;
                }
                if (-u * x * x <= (2 * u * u - 2) * (alpha - 1)) {
                    continue;
                }
            }
            if (w <= 0) {
                continue;
            }
            if (2 * std::log(u) + x <= (alpha - 1) * std::log(1 + x / (alpha - 1))) {
                break;
            }
        }
        x = x + alpha - 1;
    } else {
        for (;;) {
            const long double p = Draw_c1 * Uniform_random();
            const long double u = Uniform_random();
            if (p <= 1) {
                x = Power_real(p, Draw_c2);
                if (std::log(u) <= -x) {
                    break;
                }
            } else {
                x = -std::log((Draw_c1 - p) * Draw_c2);
                if (u <= Power_real(x, alpha - 1)) {
                    break;
                }
            }
        }
    }
    return x / Rate;
}

tChi_square_distribution::tChi_square_distribution(long double nu)
    : tGamma_distribution(nu / 2, 0.5L) {}
