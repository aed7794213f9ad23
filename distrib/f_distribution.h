// Snedecor's F distribution with df1 and df2 degrees of freedom: the law of
// (U1 / df1) / (U2 / df2), U1 and U2 independent chi-squares.
//
// Both tails come from the regularized incomplete beta function with both
// of its tails (beta_tails.h): with x = df1 f / (df1 f + df2) and
// y = df2 / (df1 f + df2) (formed without cancellation),
//   P(F <= f) = I_x(df1/2, df2/2),   P(F > f) = I_y(df2/2, df1/2),
// each to its own relative precision, about 1e-16 for moderate degrees of
// freedom, however small it is.
#pragma once

// P(F <= f); 0 for f <= 0. df1, df2 > 0 (EArgumentError otherwise).
long double F_distribution_lower(long double f, long double df1, long double df2);

// P(F > f); 1 for f <= 0.
long double F_distribution_upper(long double f, long double df1, long double df2);

// The f with P(F > f) = upper_tail, 0 < upper_tail < 1, by bisection on
// y = df2 / (df1 f + df2) in (0, 1) to a bracket of a few units in the last
// place of y and the transformation f = df2 (1 - y) / (df1 y).
long double F_distribution_upper_quantile(long double upper_tail, long double df1, long double df2);
