// The interval on a standardized effect size, and on the percentage of the
// control population beyond it, from the non-central t distribution.
//
// The observed c = sqrt(n) * Z (Z the patient's score, or difference, in
// control standard deviations) is a draw from a non-central t with n - 1
// degrees of freedom and non-centrality sqrt(n) * Z_population. The limits are
// the non-centralities delta_lo, delta_hi with F_nct(c; n - 1, delta_lo) =
// 1 - alpha/2 and F_nct(c; n - 1, delta_hi) = alpha/2, found by the same
// bracketing and bisection (to a bracket below 1e-6) as the dissociation
// report's interval, so that at a level of 95% the limits on Z are bit for
// bit the report's. The percentages follow from them (SummarizeTails).
#pragma once

#include "analysis/shared/run_context.h"

struct TNoncentralityInterval {
    long double ZLower = 0; // delta_lo / sqrt(n)
    long double ZUpper = 0; // delta_hi / sqrt(n)
};

// c as a double, n the control sample size (whole, >= 3), confidence the
// level in percent (50 < confidence < 100). Raises EArgumentError when the
// search would pass a non-centrality of 8192 (a patient thousands of standard
// deviations from the controls).
TNoncentralityInterval NoncentralityInterval(double c, double n, double confidence);

// c = sqrt(n) * ((score - mean) / sd), rounded to double, as the dissociation
// report's interval computes it.
double ObservedNoncentrality(double score, double mean, double sd, double n);
