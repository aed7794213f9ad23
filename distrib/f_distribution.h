// Snedecor's F distribution with df1 and df2 degrees of freedom: the law of
// (U1 / df1) / (U2 / df2), U1 and U2 independent chi-squares.
//
// Both tails come from the regularized incomplete beta function of the
// library (Beta_i): with x = df1 f / (df1 f + df2),
//   P(F <= f) = I_x(df1/2, df2/2),   P(F > f) = I_(1-x)(df2/2, df1/2),
// the upper tail taken from its own incomplete beta (1 - x formed as
// df2 / (df1 f + df2), without cancellation) so that small upper-tail
// probabilities keep their relative accuracy. The accuracy is that of
// Beta_i, about 1e-11 (its normalization uses the library's six-term Lanczos
// log-gamma); the same construction as pf in R's nmath.
#pragma once

// P(F <= f); 0 for f <= 0. df1, df2 > 0 (EArgumentError otherwise).
long double F_distribution_lower(long double f, long double df1, long double df2);

// P(F > f); 1 for f <= 0.
long double F_distribution_upper(long double f, long double df1, long double df2);

// The f with P(F > f) = upper_tail, 0 < upper_tail < 1, by bisection on the
// incomplete beta argument x in (0, 1) to a bracket below 1e-15 and the
// transformation f = df2 x / (df1 (1 - x)).
long double F_distribution_upper_quantile(long double upper_tail, long double df1, long double df2);
