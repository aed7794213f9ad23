// The upper quantile of Student's t distribution to full relative precision:
// the u with P(T > u) = alpha, found on the upper tail itself (TUpperTail,
// t_upper_tail.h), so that a small alpha (or its complement) is never
// formed as 1 minus a number near 1.
//
// Algorithm: for alpha <= 1/2, u >= 0 is bracketed by doubling from 1 and
// found by Newton's method on log P(T > u) - log alpha (the derivative
// -f(u) / P(T > u), f the t density), each step kept inside the bracket by
// bisection, until a step is below 1e-18 of u; for alpha > 1/2, u is
// minus the quantile at 1 - alpha (exact there). Accuracy: that of the
// tail, about 1e-18 relative in alpha.
#pragma once

// alpha in (0, 1), df > 0.
long double TUpperQuantile(long double alpha, long double df);
