// The Bayesian test of a deficit on one task allowing for covariates: is the
// patient's score below (or above) what controls with the patient's
// covariate values score, with the regression's parameters drawn from their
// posterior under the prior proportional to 1 / sigma^2?
//
// Each iteration draws sigma^2 = R / chi-square(n - m - 1), R formed as
// (n - 1) s s (1 - R^2) with s the task's SD and R^2 its squared multiple
// correlation with the covariates, then the
// patient's expected score mu = x*' B, which given sigma^2 is normal with
// mean x*' B* and variance sigma^2 (1, x*) (X'X)^-1 (1, x*)' =
// sigma^2 (1 + g) / n: mu = x*' B* + z sigma / sqrt(n) sqrt(1 + g) with one
// standard normal z. (This is the draw of vec(B) from N(vec(B*), sigma^2
// (X'X)^-1) projected on (1, x*), which is all the test uses.) Then
// z_i = (y* - mu) / sigma and p_i = Phi(z_i) (Phi(-z_i) for `greater`), Phi
// by StandardNormalCdf.
//
// Draw order per iteration: the chi-square deviate, then the normal. With no
// covariates, g = 0 and x*' B* is the control mean, and the test is the
// Bayesian deficit test without covariates, draw for draw.
#pragma once

#include "analysis/covariates/covariate_regression.h"
#include "analysis/shared/posterior_sample_summary.h"
#include "analysis/shared/run_context.h"

struct TCovariateDeficitResult {
    TCovariateRegression Fit;
    std::int32_t Df = 0;    // n - m - 1
    long double ZCcc = 0;   // (y* - x*' B*) / sqrt(Sigma*): the adjusted effect size
    long double TExact = 0; // ZCcc / sqrt(1 + (1 + g) / n), the frequentist t with Df
    TPosteriorSummary Test; // ZLower, ZUpper: the interval on ZCcc
};

// sample.Tasks must be 1. Starts the generator of the calling thread at
// settings.Start. EArgumentError for a refused sample or setting, EMathError
// for a floating-point fault.
TCovariateDeficitResult CovariateDeficitTest(const TCovariateSample& sample,
                                             const TMonteCarloSettings& settings,
                                             const TRunContext& context);

// The p value alone, for the alternative, drawing from the calling thread's
// generator where it stands: the same draws and the same digits as the test.
// task_sd is the control sample's SD of the task.
long double CovariateDeficitPValue(const TCovariateRegression& fit, double task_sd,
                                   double patient_score, std::int32_t iterations,
                                   TAlternative alternative, const TRunContext& context);
