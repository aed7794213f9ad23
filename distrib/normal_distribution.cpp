// Normal distribution with mean mu and variance sigma^2.
#include "normal_distribution.h"

#include <cmath>
#include <numbers>

#include "uniform_random.h"

tNormal_distribution::tNormal_distribution(long double mu, long double sigma_squared) {
    Parameter_count = 2;
    Parameters[1] = {0, false, -Integer_limit, Integer_limit};
    Parameters[2] = {0, false, 0, Integer_limit};
    Set_parameters(mu, sigma_squared, 0);
}

bool tNormal_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Mu = p1;
    Sigma_squared = p2;
    Sigma = std::sqrt(p2);
    Log_constant = -(std::log(p2) + std::log(2 * std::numbers::pi_v<long double>)) / 2;
    Ratio_bound = std::sqrt(2 / std::numbers::e_v<long double>);
    return result;
}

long double tNormal_distribution::Density(long double x) const {
    if (!In_support(x)) {
        return 0;
    }
    const long double deviation = x - Mu;
    return std::exp(Log_constant - deviation * deviation / (2 * Sigma_squared));
}

// P(|Z| <= |z|) = erf(|z| / sqrt 2) = P(1/2, z^2 / 2), a regularized
// incomplete gamma function; accurate to about 1e-10 (the tolerance of the
// series and of the continued fraction and the accuracy of Log_gamma).
long double tNormal_distribution::Distribution_function(long double x) const {
    if (!In_support(x)) {
        return tContinuous_distribution::Distribution_function(x);
    }
    const long double z = (x - Mu) / Sigma;
    const long double p = Gamma_p(z * z / 2, 0.5L);
    return z >= 0 ? 0.5L + 0.5L * p : 0.5L - 0.5L * p;
}

long double tNormal_distribution::Mean() const {
    return Mu;
}

long double tNormal_distribution::Variance() const {
    return Sigma_squared;
}

// Kinderman and Monahan's ratio of uniforms (ACM TOMS 3, 1977, 257-260):
// x = v / u is normal when (u, v) is uniform on u <= exp(-x^2 / 4); the
// squeeze bounds 4(1 - u) + 2(1 - u)^2 <= -4 ln u <= 2/u - 2u decide most
// pairs without a logarithm. u is drawn before v.
long double tNormal_distribution::Random_value() const {
    long double x;
    for (;;) {
        const long double u = Uniform_random();
        const long double v = (2 * Uniform_random() - 1) * Ratio_bound;
        x = v / u;
        const long double x_squared = x * x;
        if (x_squared <= 6 - 8 * u + 2 * u * u) {
            break;
        }
        if (x_squared >= 2 / u - 2 * u) {
            continue;
        }
        if (x_squared <= -4 * std::log(u)) {
            break;
        }
    }
    return Mu + Sigma * x;
}
