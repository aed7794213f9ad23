// The non-central F distribution with df1 and df2 degrees of freedom and
// non-centrality lambda: the law of (U1 / df1) / (U2 / df2), U1 a non-central
// chi-square with df1 degrees of freedom and non-centrality lambda, U2 an
// independent central chi-square with df2.
//
// Distribution function. With x = df1 f / (df1 f + df2), a = df1/2, b = df2/2
// and c = lambda/2, P(F' <= f) = sum_j w_j I_x(a + j, b), w_j the Poisson
// probabilities with mean c (the Poisson mixture of incomplete beta functions
// of Algorithm AS 226, Lenth 1987, Appl. Statist. 36, 241-244, with the
// starting point at the Poisson mode of Frick's revision AS R84, 1990, Appl.
// Statist. 39, 311-312; pnbeta of R's nmath follows the same plan). The sum
// starts at j0 = floor(c), where I_x(a + j0, b) is computed once by the
// library's incomplete beta function and w_j0 from its logarithm
// (lgamma in extended precision); the neighbouring terms follow by the exact
// recurrences
//   I_x(s + 1, b) = I_x(s, b) - g(s),  g(s) = x^s (1 - x)^b / (s B(s, b)),
//   g(s + 1) = g(s) x (s + b) / (s + 1),
//   w_(j+1) = w_j c / (j + 1),
// downward to j = 0 (or until the remaining Poisson mass is below 1e-20) and
// upward until the mass not yet summed, times the current incomplete beta
// (which bounds every later one), is below 1e-18. The recurrences themselves
// lose about 1e-15 at most (every term is a product of probabilities below 1);
// the accuracy is set by the starting incomplete beta, whose log-gamma
// normalization (the library's six-term Lanczos series) is good to about
// 1e-11 relative: against 40-digit values the result agrees to 5e-11
// absolute (tests/distrib/non_central_f_distribution_test.cpp). The terms
// needed grow like sqrt(lambda), and lambda is limited to 1e6 (about 5000
// terms).
//
// lambda = 0 is the central F distribution (f_distribution.h), which the
// function then returns.
#pragma once

// P(F' <= f); 0 for f <= 0. df1, df2 > 0, 0 <= lambda <= 1e8
// (EDomainError otherwise). The Poisson weights come from exp of a sum of
// order lambda/2 log(lambda/2) in extended precision: their relative error
// grows to about 1e-10 at the largest lambda, about 1e-14 below 1e5.
long double Non_central_f_lower(long double f, long double df1, long double df2,
                                long double lambda);

// The largest non-centrality the distribution function accepts.
inline constexpr long double Non_central_f_max_lambda = 1e8L;

// The non-centrality lambda >= 0 with P(F'(df1, df2, lambda) <= f) = p, for
// 0 < p < 1. The probability falls as lambda grows, so: 0 when already
// P(F'(.., 0) <= f) <= p (no non-negative lambda reaches p); otherwise the
// root, bracketed by doubling from 1 and found by bisection to a bracket
// below 1e-10 (relative to the upper end, at least 1e-12 absolute).
// EDomainError when the root lies beyond Non_central_f_max_lambda.
long double Non_central_f_lambda_for(long double f, long double df1, long double df2,
                                     long double p);
