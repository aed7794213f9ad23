// The power of the test of a score against a regression prediction for a
// fixed patient: the patient's predictor values x0 (through their squared
// distance q = z0' Rxx^-1 z0 from the controls' means) and the patient's true
// discrepancy theta, in units of the population's standard error of
// estimate.
//
// yhat departs from the population's prediction by a normal deviate with
// variance sigma^2 h, h = 1/n + q/(n - 1), and (n - k - 1) s^2 / sigma^2 is an
// independent chi-square u on df = n - k - 1, so for the lower-tailed test
//   power = E_u[Phi((t_alpha sqrt(u/df) sqrt(1 + h) - theta) / sqrt(h))],
// which is the non-central t distribution function at
// t_alpha sqrt((1 + h)/h) with non-centrality theta / sqrt(h); the upper
// tail and the two-sided sum likewise. As n grows h tends to 0 and the
// power to 1 when theta lies beyond the normal critical value on the
// alternative's side, to 0 otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/power/sample_size_search.h"
#include "analysis/shared/test_alternative.h"

struct TRegressionPowerProblem {
    long double Theta = 0;           // the patient's true discrepancy / sigma_y.x
    long double PredictorDistance = 0; // q = z0' Rxx^-1 z0 >= 0
    std::int32_t Predictors = 0;     // k >= 0
    double Alpha = 0.05;
    TAlternative Alternative = TAlternative::Less;
    // The other convention: the patient's score is drawn about the
    // population's prediction plus theta (the patient's own error of
    // estimate as a control's), as the power of the deficit test and of the
    // profile let the patient vary. Then y0 - yhat is normal with variance
    // sigma^2 (1 + h), t is non-central with theta / sqrt(1 + h) and the
    // critical values unscaled; as n grows the power tends to the normal
    // test's with a known population.
    bool PatientDrawn = false;
};

// The power with n controls (n >= k + 3). EArgumentError for bad inputs.
long double RegressionPower(const TRegressionPowerProblem& problem, std::int32_t n);

// The largest n from k + 3 up to largest whose non-centrality theta / sqrt(h)
// the non-central t's series reaches (|delta| below 65536): beyond it, with
// a patient many standard errors from the prediction and a great many
// controls, the closed form cannot be evaluated (the power there is within
// rounding of its limit). k + 2 when not even k + 3 is in reach.
std::int32_t RegressionLargestReachableN(const TRegressionPowerProblem& problem,
                                         std::int32_t largest);

// The power's limit as n grows (0, 1/2 or 1; with a drawn patient the
// normal test's power with the population known).
long double RegressionLimitingPower(const TRegressionPowerProblem& problem);

// The smallest n (from k + 3, doubling up to 10^6, then bisection) whose power
// reaches target, power assumed to grow with n.
TSampleSizeResult RegressionSampleSize(const TRegressionPowerProblem& problem, double target);
