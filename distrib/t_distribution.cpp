// Student's t distribution with nu > 0 degrees of freedom.
#include "t_distribution.h"

#include <cmath>
#include <numbers>

#include "argument_checks.h"
#include "uniform_random.h"

namespace {

// Up to this many degrees of freedom the half-width of the ratio-of-uniforms
// region is computed from its two powers; above it, (nu + 1)^((nu + 1)/4)
// would overflow the extended range (near nu = 5300), so the same quantity is
// taken through logarithms.
constexpr long double Draw_bound_direct_limit = 1000;

} // namespace

tT_distribution::tT_distribution(long double nu) {
    Parameter_count = 1;
    Parameters[1] = {0, false, 0, Integer_limit};
    Inner_normal = std::make_unique<tNormal_distribution>(0, 1);
    Inner_gamma = std::make_unique<tGamma_distribution>(nu / 2, 1);
    Set_parameters(nu, 0, 0);
}

bool tT_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    const long double nu = p1;
    Degrees_of_freedom = nu;
    Log_constant = Log_gamma((nu + 1) / 2) - Log_gamma(nu / 2) -
                   std::log(nu * std::numbers::pi_v<long double>) / 2;
    if (nu >= 1) {
        // max |x| (1 + x^2/nu)^(-(nu + 1)/4), reached at x^2 = 2 nu / (nu - 1).
        if (nu <= Draw_bound_direct_limit) {
            Draw_bound = std::sqrt(2 * nu) * Power_real(nu - 1, (nu - 1) / 4) /
                         Power_real(nu + 1, (nu + 1) / 4);
        } else {
            Draw_bound = std::exp(std::log(2 * nu) / 2 + (nu - 1) / 4 * std::log(nu - 1) -
                                  (nu + 1) / 4 * std::log(nu + 1));
        }
    }
    if (nu < 1) {
        Draw_bound = std::sqrt(nu / 2);
        Inner_gamma->Set_parameters(nu / 2, 1, 0);
    }
    return result;
}

long double tT_distribution::Density(long double x) const {
    if (!In_support(x)) {
        return 0;
    }
    const long double nu = Degrees_of_freedom;
    return std::exp(Log_constant + ((nu + 1) / 2) * std::log(nu / (nu + x * x)));
}

// nu <= 1000: P(T <= -|x|) = I_{nu/(nu + x^2)}(nu/2, 1/2) / 2.
// nu > 1000: the standard normal distribution function, erf through P(1/2, x^2/2).
long double tT_distribution::Distribution_function(long double x) const {
    if (!In_support(x)) {
        return tContinuous_distribution::Distribution_function(x);
    }
    const long double nu = Degrees_of_freedom;
    if (nu > 1000) {
        const long double p = Gamma_p(x * x / 2, 0.5L);
        return x > 0 ? (1 + p) / 2 : (1 - p) / 2;
    }
    const long double i = Beta_i(nu / (nu + x * x), nu / 2, 0.5L);
    return x >= 0 ? 1 - i / 2 : i / 2;
}

bool tT_distribution::Has_mean() const {
    return Degrees_of_freedom > 1;
}

bool tT_distribution::Has_variance() const {
    return Degrees_of_freedom > 2;
}

long double tT_distribution::Mean() const {
    Fail_if(!Has_mean(), Id_mean_undefined);
    return 0;
}

long double tT_distribution::Variance() const {
    Fail_if(!Has_variance(), Id_variance_undefined);
    return Degrees_of_freedom / (Degrees_of_freedom - 2);
}

// nu = 1 or 3: polar rejection (a uniform point (u, v) in the unit disc gives
// v/u Cauchy and sqrt 3 v/(u + 1) t with 3 degrees of freedom).
// nu > 1: ratio of uniforms on u <= (1 + x^2/nu)^(-(nu + 1)/4), x = v/u.
// nu < 1: a standard normal over sqrt(chi-square / nu), the chi-square being
//   twice a gamma(nu/2, 1) deviate; the normal is drawn first.
// In the two rejection loops u is drawn before v.
long double tT_distribution::Random_value() const {
    const long double nu = Degrees_of_freedom;
    if (nu == 1 || nu == 3) {
        long double u;
        long double v;
        do {
            u = 2 * Uniform_random() - 1;
            v = 2 * Uniform_random() - 1;
        } while (!(u * u + v * v <= 1));
        if (nu == 1) {
            return v / u;
        }
        return std::sqrt(3.0L) * v / (u + 1);
    }
    if (nu > 1) {
        long double x;
        for (;;) {
            const long double u = Uniform_random();
            const long double v = (2 * Uniform_random() - 1) * Draw_bound;
            x = v / u;
            if (x * x <= nu * (Power_real(u, -4 / (nu + 1)) - 1)) {
                break;
            }
        }
        return x;
    }
    const long double z = Inner_normal->Random_value();
    const long double g = Inner_gamma->Random_value();
    return z * Draw_bound / std::sqrt(g);
}
