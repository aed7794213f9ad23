// The interval on a standardized effect size, and on the percentage of the
// control population beyond it, from the non-central t distribution.
//
// The observed c = sqrt(n) * Z (Z the patient's score, or difference, in
// control standard deviations) is a draw from a non-central t with n - 1
// degrees of freedom and non-centrality sqrt(n) * Z_population. The limits are
// the non-centralities delta_lo, delta_hi with F_nct(c; n - 1, delta_lo) =
// 1 - alpha/2 and F_nct(c; n - 1, delta_hi) = alpha/2, found by the same
// bracketing and bisection (to a bracket below 1e-6) as the dissociation
// report's interval, and the percentages 100 * Phi(delta / sqrt(n)) by the
// same Simpson's-rule normal distribution function. At a level of 95% the
// percentages are therefore bit for bit those of the dissociation report.
#pragma once

#include "analysis/shared/run_context.h"

struct TNoncentralityInterval {
    long double ZLower = 0;            // delta_lo / sqrt(n)
    long double ZUpper = 0;            // delta_hi / sqrt(n)
    long double PercentBelowLower = 0; // 100 * Phi(ZLower)
    long double PercentBelowUpper = 0; // 100 * Phi(ZUpper)
};

// c as a double, n the control sample size (whole, >= 3), confidence the
// level in percent (50 < confidence < 100). Raises EArgumentError when the
// search would pass a non-centrality of 8192 (a patient thousands of standard
// deviations from the controls). The integration's warning goes to
// context.Warn.
TNoncentralityInterval NoncentralityInterval(double c, double n, double confidence,
                                             const TRunContext& context);

// c = sqrt(n) * ((score - mean) / sd), rounded to double, as the dissociation
// report's interval computes it.
double ObservedNoncentrality(double score, double mean, double sd, double n);
