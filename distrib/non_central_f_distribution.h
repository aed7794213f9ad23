// The non-central F distribution with df1 and df2 degrees of freedom and
// non-centrality lambda: the law of (U1 / df1) / (U2 / df2), U1 a non-central
// chi-square with df1 degrees of freedom and non-centrality lambda, U2 an
// independent central chi-square with df2.
//
// Both tails. With x = df1 f / (df1 f + df2), y = df2 / (df1 f + df2),
// a = df1/2, b = df2/2 and c = lambda/2, P(F' <= f) = sum_j w_j I_x(a + j, b)
// and P(F' > f) = sum_j w_j I_y(b, a + j), w_j the Poisson probabilities with
// mean c (the Poisson mixture of incomplete beta functions of Algorithm
// AS 226, Lenth 1987, Appl. Statist. 36, 241-244, with the starting point at
// the Poisson mode of Frick's revision AS R84, 1990, Appl. Statist. 39,
// 311-312). Both sums start at j0 = floor(c), where both tails of
// I_x(a + j0, b) come from beta_tails.h and w_j0 from Stirling's formula
// with its remainder; the neighbouring terms follow by the exact recurrences
//   I_x(s + 1, b) = I_x(s, b) - g(s),  g(s) = x^s y^b / (s B(s, b)),
//   g(s + 1) = g(s) x (s + b) / (s + 1),
//   w_(j+1) = w_j c / (j + 1),
// each tail of I moving by the same g the other way, downward to j = 0 and
// upward, each way until what is left of both sums is below 1e-21 of them
// (or the Poisson mass left below 1e-60).
// The terms that make up most of each sum are reached by additions (the
// tail that grows), so each tail keeps its relative digits, about 1e-16 for
// moderate degrees of freedom, the side that is small included: neither is
// taken as 1 minus the other. The terms needed grow like sqrt(lambda).
//
// lambda = 0 is the central F distribution.
#pragma once

#include "beta_tails.h"

// P(F' <= f) as Lower and P(F' > f) as Upper; (0, 1) for f <= 0. df1, df2 > 0,
// 0 <= lambda <= 1e8 (EDomainError otherwise).
TBetaTails Non_central_f_tails(long double f, long double df1, long double df2,
                               long double lambda);

// Each tail alone.
long double Non_central_f_lower(long double f, long double df1, long double df2,
                                long double lambda);
long double Non_central_f_upper(long double f, long double df1, long double df2,
                                long double lambda);

// The largest non-centrality the distribution function accepts.
inline constexpr long double Non_central_f_max_lambda = 1e8L;

// The non-centrality lambda >= 0 with P(F'(df1, df2, lambda) <= f) = q, or
// with P(F' > f) = q when upper_tail, for 0 < q < 1: the tail that is small
// at the root is asked for, so that the root keeps its digits. The lower
// tail falls as lambda grows, so: 0 when no non-negative lambda reaches q;
// otherwise the root, bracketed by doubling from 1 and found by the Illinois
// method to a bracket 1e-17 of the root wide. EDomainError when the root lies beyond Non_central_f_max_lambda.
long double Non_central_f_lambda_for(long double f, long double df1, long double df2,
                                     long double q, bool upper_tail);

// The same on the lower tail: P(F' <= f) = p.
inline long double Non_central_f_lambda_for(long double f, long double df1, long double df2,
                                            long double p) {
    return Non_central_f_lambda_for(f, df1, df2, p, false);
}
