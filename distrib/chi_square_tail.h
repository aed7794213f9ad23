// The upper tail of the chi-square distribution, P(X > x) for X a chi-square
// with nu degrees of freedom, where the library's distribution function
// would lose the small values to cancellation (1 - P).
//
// Q(nu/2, x/2), the regularized upper incomplete gamma function: its
// continued fraction (Gamma_fraction) when x/2 >= nu/2 + 1, otherwise one
// minus the series (Gamma_series), which is then at least about 0.3 so that
// no relative accuracy is lost (the choice of Numerical Recipes' gammq and of
// pgamma's lower/upper switch in R's nmath). Accurate to about 1e-11
// relative (the library's six-term Lanczos log-gamma normalizes both).
#pragma once

// P(X > x); 1 for x <= 0. nu > 0 (EArgumentError otherwise).
long double Chi_square_upper(long double x, long double nu);
