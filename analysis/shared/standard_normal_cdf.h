// The standard normal distribution function for Monte Carlo loops that
// evaluate it once per draw.
#pragma once

// Phi(z) = erfc(-z / sqrt(2)) / 2, with the C library's complementary error
// function in extended precision (erfcl), rounded to double. erfc has no
// cancellation in either tail, so the result keeps its relative accuracy
// (a few units in the last place of a double) down to the smallest
// subnormal; it is about ten times faster than the distribution library's
// normal distribution function (the incomplete gamma function), which the
// dissociation analysis keeps.
double StandardNormalCdf(double z);

// The z with StandardNormalCdf(z) = q, 0 < q < 1, by bisection on
// StandardNormalCdf over [-40, 40] until the bracket holds no double between
// its ends: as accurate as the distribution function itself (a few units in
// the last place) in either tail, down to q of the smallest doubles, where
// the library's quantile search stops near q = 1e-15.
double StandardNormalQuantile(double q);

class tNormal_distribution;

// The distribution library's standard normal distribution function at a
// simulated z (the Bayesian difference tests keep it for their bits), 0 or 1
// beyond 2^16 SDs: the tail there is 0 to every digit of a double (it is
// below the smallest double from about 38.5 SDs), and the library's
// incomplete gamma takes no argument that large. An extreme case or a
// correlation near 1 can put a draw's z there.
double LibraryNormalCdfOfDraw(const tNormal_distribution& normal, double z);

// LibraryNormalCdfOfDraw for the standard normal distribution (mean 0,
// variance 1), the same bits, with the checks that hold for every draw made
// once rather than at every call: its argument z is then its own standard
// score, lies in the support, and the incomplete gamma's shape 1/2 is valid,
// so only the bound a draw can break (z^2 / 2 at most 2147483647, refused as
// the library refuses it) is tested per call before the series or the
// continued fraction.
double StandardLibraryNormalCdfOfDraw(double z);
