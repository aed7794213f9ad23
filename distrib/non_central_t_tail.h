// Tails of the non-central t distribution that keep their relative digits
// however small they are, for searches that must hit a tail probability to
// full double precision.
//
// T = (Z + delta) / S with S = sqrt(V / nu), Z standard normal and V an
// independent chi-square with nu degrees of freedom, so
//   P(T <= t) = E[ Phi(t S - delta) ] = integral over s > 0 of f_S(s) Phi(t s - delta),
// f_S the density of S (proportional to s^(nu-1) exp(-nu s^2 / 2)). The
// integrand is log-concave in s (a log-concave density times the normal
// distribution function of a linear function of s), so it has one peak: the
// peak is found by a safeguarded Newton iteration, the integral is taken by
// 20-point Gauss-Legendre panels at most four curvature widths wide (four
// 1 / |t| where Phi turns) over the range where the integrand exceeds e^-50
// of its peak, and divided by the same
// quadrature of f_S itself, which spares the gamma function's normalizing
// constant. Phi comes from erfc (its logarithm from the asymptotic series
// far out), so that both tails are computed without cancellation: the upper
// tail is P(T > t) = P(-T <= -t), the lower tail of the reflected law.
#pragma once

// log P(T <= t) for nu >= 1 and any finite t and delta; about 1e-16
// relative accuracy in P.
long double LogNonCentralTLowerTail(long double t, long double nu, long double delta);

// log P(T <= t) as LogNonCentralTLowerTail gives it (the same value), with its
// first and second derivatives with respect to delta, for a search on delta
// by Halley's method. The derivatives come from the integrals of the normal
// density over the same nodes: about 1e-14 relative. Rough: a quadrature at
// half the nodes, P to about 1e-10 relative, for a search's first steps.
struct TNonCentralTLowerTailSlopes {
    long double Log = 0;
    long double First = 0;
    long double Second = 0;
};
TNonCentralTLowerTailSlopes LogNonCentralTLowerTailSlopes(long double t, long double nu,
                                                          long double delta, bool rough = false);

// P(T <= t) and P(T > t), each with its relative digits (0 only when it
// underflows the extended type).
long double NonCentralTLowerTail(long double t, long double nu, long double delta);
long double NonCentralTUpperTail(long double t, long double nu, long double delta);

// log Phi(x), Phi the standard normal distribution function, for any finite
// x; relative accuracy of Phi about 1e-18.
long double LogStandardNormalCdf(long double x);
