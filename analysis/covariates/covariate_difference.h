// The Bayesian test of the standardized difference between a patient's
// scores on two tasks allowing for covariates: is the difference between the
// patient's standardized deviations from what controls with the patient's
// covariate values score larger than such controls would show?
//
// Each iteration draws the residual covariance matrix Sigma, under one of
// two priors:
//   standard    inverse Wishart with scale R and n - m degrees of freedom;
//   calibrated  inverse Wishart with scale (n - m - 2) Sigma* and n - m - 2
//               degrees of freedom, a draw kept only when u^2 <= 1 - rho^2
//               for u ~ U(0, 1) and rho the draw's correlation, else drawn
//               again (rho taken from the Wishart draw before it is inverted);
// then the patient's expected scores mu = B' (1, x*), which given Sigma are
// normal with mean B*' (1, x*) and covariance Sigma (1 + g) / n:
// mu = B*' (1, x*) + K z / sqrt(n) sqrt(1 + g) with K the Cholesky factor of
// Sigma and two standard normals z (the draw of vec(B) from
// N(vec(B*), Sigma x (X'X)^-1) projected on (1, x*)). Then
// z_x = (x* - mu_x) / sigma_x, z_y likewise, rho = sigma_xy / (sigma_x
// sigma_y), z_i = (z_x - z_y) / sqrt(2 - 2 rho) and p_i = Phi(z_i) (Phi(-z_i)
// for `greater`); the percentage's limits are rounded to doubles as the
// tests without covariates round them.
//
// Draw order per iteration: the covariance draw (two chi-square deviates and
// a normal; for the calibrated prior the uniform after each), then the two
// normals. Each task is first scaled by the power of two that brings its
// standard deviation into [1, 2), as the test without covariates does: every
// statistic is a ratio in which the task's power of two cancels.
//
// Without covariates the standard prior gives the Bayesian standardized
// difference test of the dissociation analysis, draw for draw and bit for
// bit.
#pragma once

#include "analysis/covariates/covariate_regression.h"
#include "analysis/difference/difference_analysis.h" // TDifferencePrior
#include "analysis/shared/posterior_sample_summary.h"
#include "analysis/shared/run_context.h"

struct TCovariateDifferenceResult {
    TCovariateRegression Fit; // of the tasks as given (not scaled)
    std::int32_t Df = 0;      // n - m - 2 (calibrated) or n - m - 1 (standard)
    long double ZCccX = 0;    // (x* - expected) / sqrt(Sigma*(1, 1))
    long double ZCccY = 0;
    long double ResidualCorrelation = 0; // of Sigma*
    long double ZDccc = 0;  // (ZCccX - ZCccY) / sqrt(2 - 2 rho*): the adjusted effect size
    TPosteriorSummary Test; // ZLower, ZUpper: the interval on ZDccc
};

// sample.Tasks must be 2. Starts the generator of the calling thread at
// settings.Start. EArgumentError for a refused sample or setting;
// ECaseTooExtreme (an EArgumentError) when the statistics make a scatter
// matrix numerically singular; EMathError for a floating-point fault;
// ERunCancelled once context is cancelled.
TCovariateDifferenceResult CovariateDifferenceTest(const TCovariateSample& sample,
                                                   TDifferencePrior prior,
                                                   const TMonteCarloSettings& settings,
                                                   const TRunContext& context);

// The p value alone, drawing from the calling thread's generator where it
// stands: the same draws and digits as the test. The sample is fitted here.
long double CovariateDifferencePValue(const TCovariateSample& sample, TDifferencePrior prior,
                                      std::int32_t iterations, TAlternative alternative,
                                      const TRunContext& context);
