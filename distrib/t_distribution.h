// Student's t distribution with nu > 0 degrees of freedom (not necessarily
// whole).
#pragma once

#include <memory>

#include "gamma_distribution.h"
#include "normal_distribution.h"

class tT_distribution : public tContinuous_distribution {
public:
    // nu in (0, 2147483647): ids 1301, 1303.
    explicit tT_distribution(long double nu);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    // 1 - I/2 or I/2 with I = Beta_i(nu/(nu + x^2), nu/2, 1/2) for nu <= 1000;
    // the normal approximation above.
    long double Distribution_function(long double x) const override;
    bool Has_mean() const override;     // nu > 1
    bool Has_variance() const override; // nu > 2
    long double Mean() const override;     // id 1362 when nu <= 1
    long double Variance() const override; // id 1363 when nu <= 2
    // nu = 1 or 3: polar rejection; nu > 1: ratio of uniforms; nu < 1: a
    // standard normal over the root of a scaled gamma deviate.
    long double Random_value() const override;

    long double Degrees_of_freedom = 1;
    long double Log_constant = 0;
    long double Draw_bound = 0;
    std::unique_ptr<tNormal_distribution> Inner_normal; // standard normal
    std::unique_ptr<tGamma_distribution> Inner_gamma;   // shape nu/2, rate 1
};
