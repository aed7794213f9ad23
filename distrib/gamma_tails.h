// Both tails of the regularized incomplete gamma function, each to its own
// relative precision: P(a, x) and Q(a, x) = 1 - P(a, x).
//
// Algorithm: the series of P (Abramowitz and Stegun 6.5.29) for x < a + 1,
// else the continued fraction of Q (6.5.31) by the modified Lentz method,
// the other tail as 1 minus it (then at least about 0.3; the choice of
// Numerical Recipes' gammp/gammq). The normalization x^a e^-x / Gamma(a) is
// formed in logarithms as a log(x / a) - (x - a) + log(a / (2 pi)) / 2 - S(a),
// S the remainder of Stirling's formula (stirling_correction.h), through
// log1p where x lies near a, so that no large log-gamma is subtracted.
// Accuracy: about 1e-16 relative where the tail is not vanishingly far out;
// the exponent carries the rounding of x magnified by x, about 1e-19 x.
#pragma once

struct TGammaTails {
    long double Lower = 0; // P(a, x)
    long double Upper = 1; // Q(a, x)
};

// a > 0, x >= 0. EMathError when the series or the fraction has not
// converged after a million terms.
TGammaTails Gamma_tails(long double a, long double x);

// The upper tail of the chi-square with nu degrees of freedom, Q(nu/2, x/2);
// 1 for x <= 0.
long double Chi_square_upper_tail(long double x, long double nu);
