// The interval on a standardized effect size, and on the percentage of the
// control population beyond it, from the non-central t distribution.
//
// The observed c = sqrt(n) * Z (Z the patient's score, or difference, in
// control standard deviations) is a draw from a non-central t with n - 1
// degrees of freedom and non-centrality sqrt(n) * Z_population. The limits are
// the non-centralities delta_lo, delta_hi with P(T > c; delta_lo) = q and
// P(T <= c; delta_hi) = q, q the tail probability of the level (alpha / 2 for
// a two-sided interval, alpha for a one-sided pair of limits). Each is found
// to full double precision by Halley's method on the logarithm of the tail
// that is small at the root (so neither is computed as 1 minus a number near
// 1), with the tail and its derivatives by LogNonCentralTLowerTailSlopes and
// Brent's method as the safeguard. The percentages follow from them
// (SummarizeTails).
//
// The dissociation report keeps its own search (FindNoncentrality, bisection
// to a bracket of 1e-6), so its printed limits may differ from these in the
// last printed digit.
#pragma once

#include <string>

#include "analysis/shared/run_context.h"

struct TNoncentralityInterval {
    long double ZLower = 0; // delta_lo / sqrt(n)
    long double ZUpper = 0; // delta_hi / sqrt(n)
};

// The two non-centralities themselves.
struct TNoncentralityLimits {
    long double Lower = 0;
    long double Upper = 0;
};

// The largest non-centrality the search reaches, as the dissociation report's
// search: beyond it every percentage is 0 or 100 to many digits, and a
// patient lies thousands of control standard deviations out.
inline constexpr long double Noncentrality_reach = 8192;

// c observed with df degrees of freedom (df >= 1); level in (0.5, 1), as
// typed (its complement is taken to the decimals the level has). Throws
// ECaseTooExtreme with DeficitIntervalRefusal when a limit lies beyond
// +-Noncentrality_reach.
TNoncentralityLimits NoncentralityLimits(long double c, long double df, double level,
                                         bool two_sided);

// The non-centrality delta with P(T <= c; delta) = q for the non-central t
// with df degrees of freedom, 0 < q < 1, to full double precision by the
// search above (for q above one half through the reflection T -> -T, on the
// tail 1 - q). Not bounded by a reach: a root beyond +-Noncentrality_reach
// comes back as that bound or as an EArgumentError or EMathError.
long double NoncentralityAtLowerTail(long double c, long double df, long double q);

// c as a double, n the control sample size (whole, >= 3), the level in
// (0.5, 1); two-sided unless asked otherwise.
TNoncentralityInterval NoncentralityInterval(double c, double n, double level,
                                             bool two_sided = true);

// Refuses, before any computation, exactly the cases whose limits
// NoncentralityInterval cannot reach at this level: throws ECaseTooExtreme
// with the refusal given, followed by the z scores the search reaches with n
// controls at this level and the case's own z (what names the z). A c that is
// not finite is left to the caller's test of the case.
void CheckIntervalReach(double c, long double z, double n, double level, bool two_sided,
                        const std::string& refusal, const std::string& what);

// 0 when the limits for c with df degrees of freedom lie within the search's
// reach at this level (or c is not finite); otherwise the largest |c| whose
// limits it reaches (above 0), for a refusal that names the reach.
long double ObservedReach(long double c, long double df, double level, bool two_sided);

// c = sqrt(n) * ((score - mean) / sd), rounded to double, as the dissociation
// report's interval computes it.
double ObservedNoncentrality(double score, double mean, double sd, double n);
