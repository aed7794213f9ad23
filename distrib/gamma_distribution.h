// Gamma distribution with shape alpha and rate beta (density
// beta^alpha x^(alpha-1) e^(-beta x) / Gamma(alpha)), and the chi-square
// distribution with nu degrees of freedom as the gamma with alpha = nu/2 and
// beta = 1/2.
#pragma once

#include "distribution.h"

class tGamma_distribution : public tContinuous_distribution {
public:
    // alpha and beta each in (0, 2147483647): ids 1301, 1303 and 1305, 1307.
    tGamma_distribution(long double alpha, long double beta);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    // For alpha < 1 the point 0 is excluded.
    bool In_support(long double x) const override;
    long double Density(long double x) const override;
    // Gamma_p(beta x, alpha) for alpha <= 500, the Wilson-Hilferty normal
    // approximation (Wilson and Hilferty 1931) above.
    long double Distribution_function(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    // alpha = 1: inversion of the exponential; alpha > 1: ratio of uniforms
    // about the mode with squeeze tests; alpha < 1: Ahrens and Dieter's GS
    // rejection method (Ahrens and Dieter 1974, Computing 12, 223-246).
    long double Random_value() const override;

    long double Shape = 1;
    long double Rate = 1;
    long double Log_constant = 0; // alpha ln beta - ln Gamma(alpha)
    long double Draw_c1 = 0;
    long double Draw_c2 = 0;
};

class tChi_square_distribution : public tGamma_distribution {
public:
    // nu/2 in (0, 2147483647): ids 1301, 1303 (the check is made on nu/2).
    explicit tChi_square_distribution(long double nu);
};
