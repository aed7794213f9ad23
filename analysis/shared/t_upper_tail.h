// The upper tail of Student's t distribution, P(T > t), to full relative
// precision however small it is.
//
// For t >= 0 with df degrees of freedom, P(T > t) = I_x(df/2, 1/2) / 2 with
// x = df / (df + t^2), the regularized incomplete beta function, evaluated by
// its continued fraction (modified Lentz's method, Lentz 1976; Thompson and
// Barnett 1986) with the prefactor x^a (1-x)^b / (a B(a, b)) formed in
// logarithms: log x as -log1p(t^2/df), so nothing is lost where 1 - F(t) would
// cancel to a difference of numbers near 1. For t near 0 the complementary
// fraction gives 1/2 minus a small quantity. For t < 0 the tail is 1 minus
// the tail at -t, which is at least 1/2 and keeps its digits.
#pragma once

// P(T > t) for Student's t with df > 0 degrees of freedom.
long double TUpperTail(long double t, long double df);
