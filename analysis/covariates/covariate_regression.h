// The multivariate regression of k task scores (k = 1 or 2) on m covariates
// in a control sample, from the sample's summary statistics: the model
// Y = X B + E with X = [1, covariates] and the rows of E independent
// N_k(0, Sigma), the covariates' own distribution left unmodelled.
//
// From the means, standard deviations and correlation matrix (tasks first,
// then covariates) and n:
//   C           the covariance matrix, C(i, j) = s_i s_j r_ij;
//   slopes      beta = inverse(C_xx) C_xy (m x k);
//   intercepts  ybar - transpose(xbar) beta;
//   R           the residual sums of squares and products,
//               (n - 1) (C_yy - C_yx inverse(C_xx) C_xy);
//   Sigma*      R / (n - m - 1);
//   (X'X)^-1    [[1/n + xbar' S_xx^-1 xbar, -(S_xx^-1 xbar)'],
//                [-S_xx^-1 xbar, S_xx^-1]] with S_xx = (n - 1) C_xx;
// and, for a patient with covariate values x*, the expected scores
// ybar + beta' (x* - xbar) and the leverage g = n (x* - xbar)' S_xx^-1
// (x* - xbar), so that (1, x*) (X'X)^-1 (1, x*)' = (1 + g) / n.
//
// With m = 0 every quantity reduces, to the bit, to its value without
// covariates: R = (n - 1) C, the expected scores are the means and g = 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matrix_handling/matrix.h"

inline constexpr int MaxCovariates = 10;

// A control sample's summaries and a patient, tasks first, then covariates.
struct TCovariateSample {
    int Tasks = 1;                         // k: 1 or 2
    std::vector<double> Means;             // k + m
    std::vector<double> Sds;               // k + m, each > 0
    std::vector<double> Correlations;      // (k + m)^2, row-major; symmetric, unit diagonal
    std::int32_t N = 0;                    // > m + 1 (k = 1), > m + 2 (k = 2)
    std::vector<double> PatientScores;     // k
    std::vector<double> PatientCovariates; // m
    std::vector<std::string> Names;        // k + m names for messages; may be empty

    int Covariates() const { return static_cast<int>(Means.size()) - Tasks; }
};

struct TCovariateRegression {
    int Tasks = 1;
    int Covariates = 0;
    std::int32_t N = 0;
    TMatrix Slopes;      // (m x k): Slopes(l, j) for covariate l, task j
    TMatrix Unexplained; // C_yy - C_yx inverse(C_xx) C_xy (k x k)
    TMatrix Residual;    // R = (n - 1) Unexplained
    TMatrix SigmaStar;   // R / (n - m - 1) (k x k)
    TMatrix XtXInverse;  // (m + 1) x (m + 1), intercept first
    long double Intercepts[2] = {};
    long double Expected[2] = {}; // ybar + beta' (x* - xbar), the patient's expected scores
    long double Leverage = 0;     // g
    // From the correlation matrix alone (so exactly 1 and r without
    // covariates): the share of each task's variance the covariates leave
    // unexplained, 1 - R^2, and the tasks' partial correlation given the
    // covariates (k = 2).
    long double UnexplainedShare[2] = {1, 1};
    long double PartialCorrelation = 0;
};

// Checks the sample (EArgumentError naming the cause: sizes, a value that is
// not finite, a standard deviation not above 0, a correlation outside
// [-1, 1], a matrix that is not symmetric with unit diagonal or not positive
// definite, n too small for m) and fits the regression.
TCovariateRegression FitCovariateRegression(const TCovariateSample& sample);

// sqrt(Sigma*(j, j)) for task j (0 or 1) of SD task_sd, formed so that it is
// exactly task_sd without covariates.
long double AdjustedSd(const TCovariateRegression& fit, double task_sd, int task);

// The standard deviations and correlation of the k tasks given the
// covariates in a population with these summaries (no sample-size
// correction): the conditional covariance C_yy - C_yx inverse(C_xx) C_xy.
// Used for power; same checks as above except n.
TMatrix ConditionalCovariance(const TCovariateSample& population);
