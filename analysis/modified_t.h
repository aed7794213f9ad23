// The modified t test of a patient's score against a control sample (the
// patient treated as a sample of one), and the Student t distribution function
// for whole degrees of freedom that it and the revised standardized difference
// test use.
#pragma once

#include <cstdint>

#include "analysis/case_types.h"

// Fills T, POneTailed, PercentBelow and MeetsDeficit (one-tailed p below 0.05
// and t below 0); the interval limits are left at 0. n is the control sample
// size as a real; the degrees of freedom are n rounded, minus 1.
TDeficitResult DeficitTest(double score, double control_mean, double control_sd, double n);

// P(T <= x) for Student's t with df whole degrees of freedom, by the
// closed-form trigonometric series, all in double precision.
double StudentTCdf(std::int32_t df, double x);
