// The revised standardized difference test (RSDT): a frequentist test of the
// difference between a patient's standardized scores on two tasks against a
// control sample of size n with correlation r between the tasks.
#pragma once

#include "analysis/case_types.h"

// Psi is the non-negative root of b x^2 + a x + c = 0 (x = Psi^2), with
// coefficients from n, r and the patient's z scores; PTwoTailed is its
// two-tailed p against Student's t with n - 1 degrees of freedom.
TRsdtResult RevisedDifferenceTest(double patient_x, double patient_y, double control_mean_x,
                                  double control_sd_x, double control_mean_y, double control_sd_y,
                                  double n, double r);
