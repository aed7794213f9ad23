// Interval estimate on the percentage of the control population expected to
// score below the patient, by a search on the non-centrality of the
// non-central t distribution: c = sqrt(n) (x* - mean) / sd follows a
// non-central t with n - 1 degrees of freedom and non-centrality sqrt(n) z.
#pragma once

#include <string>

#include "analysis/shared/run_context.h"

// Limits, in percent, of the interval on the percentage below the patient.
// two_sided: tail probabilities (1 - confidence/100)/2 and its complement;
// otherwise confidence/100 and 1 - confidence/100. n is the control sample
// size (whole, >= 3); confidence is in percent. The integration's warning
// goes to context.Warn.
void DeficitInterval(bool two_sided, long double& upper, long double& lower, double score,
                     double control_mean, double control_sd, double n, double confidence,
                     const TRunContext& context);

// The refusal of a case whose interval the search cannot reach.
inline constexpr const char* DeficitIntervalRefusal =
    "The patient's score lies too far from the control mean for the interval estimate of the "
    "percentage below the patient.";

// Refuses, before any computation, a case whose observed c = sqrt(n) z lies
// beyond the reach of FindNoncentrality, which refuses every |c| above 8192
// before its first evaluation (where every percentage prints as 0 or 100):
// throws ECaseTooExtreme with the refusal given, followed by the z scores the
// search reaches with n controls and the case's own z (what names the z,
// e.g. "the patient's z score"). The accurate search of the other entries
// has its own check, CheckIntervalReach, at the level asked.
void CheckNoncentralityReach(double c, long double z, double n, const std::string& refusal,
                             const std::string& what);

// Throws ECaseTooExtreme with the refusal, followed by "With n controls it is
// found for z scores from -reach to reach; what is z."
[[noreturn]] void RefuseBeyondReach(long double reach, long double z, double n,
                                    const std::string& refusal, const std::string& what);

// The non-centrality at which the p-quantile of the non-central t with df
// degrees of freedom equals t: bracketing by doubling, then bisection to a
// bracket narrower than 1e-6; returns the last midpoint. Comparisons away
// from the root are settled without evaluating their quantile, with the
// same outcome, so only the midpoints next to the root cost a quantile.
long double FindNoncentrality(long double df, long double t, long double p);

// 0.5 + the integral of NormalDensity from 0 to x.
double NormalCdf(double x, const TRunContext& context);

// Integral of NormalDensity from a to b by Simpson's rule with successive
// halving (relative tolerance 1e-6, at most 20 stages; passes the warning
// "Too many steps" to context.Warn when stage 19 has not converged).
double SimpsonIntegral(double a, double b, const TRunContext& context);

// The stage-th refinement of the trapezoidal rule for NormalDensity on [a, b];
// stage 1 first, then 2, 3, ... on the same interval. The running estimate and
// point count are per thread.
double TrapezoidStage(int stage, double a, double b);

// exp(-x^2/2) * 0.39894228, computed in extended precision.
double NormalDensity(double x);
