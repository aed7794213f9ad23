// Normal distribution with mean mu and variance sigma^2 (note: the second
// constructor argument is the variance, not the standard deviation).
#pragma once

#include "distribution.h"

class tNormal_distribution : public tContinuous_distribution {
public:
    // mu in (-2147483647, 2147483647): ids 1301, 1303;
    // sigma^2 in (0, 2147483647): ids 1305, 1307.
    tNormal_distribution(long double mu, long double sigma_squared);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    // 0.5 +- 0.5 * Gamma_p(z^2/2, 0.5), z = (x - mu)/sigma; |z| of 65536 or more
    // raises id 1361.
    long double Distribution_function(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    // Kinderman and Monahan's ratio of uniforms with squeeze tests
    // (Kinderman and Monahan 1977, ACM TOMS 3, 257-260).
    long double Random_value() const override;

    long double Mu = 0;
    long double Sigma_squared = 1;
    long double Sigma = 1;
    long double Log_constant = 0; // -(ln sigma^2 + ln 2 pi) / 2
    long double Ratio_bound = 0;  // sqrt(2 / e)
};
