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
