// Is a patient's score lower (or higher) than the score the controls'
// regression on k predictors (age, education, a first visit...) predicts for
// the patient? The patient's discrepancy from the prediction is tested
// against the standard error of a new case, with the percentage of controls
// with a more extreme discrepancy and intervals on the standardized
// discrepancy and on that percentage from the non-central t.
//
// The equation: built from the controls' summaries (beta = Rxx^-1 rxy, slopes
// b_i = beta_i s_y / s_i, intercept a = ybar - sum b_i xbar_i, R^2 = beta'
// rxy, s_y.x = s_y sqrt((1 - R^2)(n - 1)/(n - k - 1))), or a published one
// (a, b, s_y.x, n) with the predictors' means, SDs and correlations, or the
// raw controls summarized. Then, with z0_i = (x0_i - xbar_i)/s_i,
// h = 1/n + z0' Rxx^-1 z0 /(n - 1), s_N+1 = s_y.x sqrt(1 + h) and
// t = (y0 - yhat)/s_N+1 on n - k - 1 df. z_OP = (y0 - yhat)/s_y.x; c = z_OP /
// sqrt(h) is non-central t (df, theta/sqrt(h)), so the limits delta_L, delta_U
// with P(T'(df, delta_L) <= c) = 1 - alpha/2 and P(T'(df, delta_U) <= c) =
// alpha/2 give theta = delta sqrt(h) and the percentages 100 Phi(theta). With no
// predictors this is the deficit test and its interval.
#pragma once

#include "analysis/shared/run_context.h"

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/shared/tail_summary.h"
#include "analysis/shared/test_alternative.h"

enum class TRegressionSource {
    Summaries, // the controls' means, SDs and correlations of criterion and predictors
    Equation,  // a published equation with the predictors' means, SDs and correlations
};

struct TRegressionInputs {
    TRegressionSource Source = TRegressionSource::Summaries;
    std::int32_t ControlN = 0; // whole, >= k + 2
    // The predictors (k of them, k >= 0): needed by both sources.
    bool HasPredictorSummaries = true;       // a published equation may come without them
    std::vector<double> PredictorMeans;      // k
    std::vector<double> PredictorSds;        // k, > 0
    std::vector<double> PredictorCorrelations; // k x k row-major, unit diagonal
    // Summaries only.
    std::vector<double> CriterionCorrelations; // k: each predictor with the criterion
    double CriterionMean = 0;
    double CriterionSd = 1; // > 0
    // Equation only.
    double Intercept = 0;
    std::vector<double> Slopes;        // k
    double StandardErrorOfEstimate = 1; // s_y.x > 0
    // The patient.
    std::vector<double> PatientPredictors; // k
    double PatientScore = 0;
    TAlternative Alternative = TAlternative::Less;
    double Level = 0.95; // of the intervals, 0.5 < Level < 1
};

struct TRegressionAnalysisResult {
    std::int32_t K = 0;
    long double Intercept = 0;
    std::vector<long double> Slopes;
    bool HasRSquared = false; // built from summaries
    long double RSquared = 0;
    long double Syx = 0;       // standard error of estimate
    long double Predicted = 0; // yhat
    long double Discrepancy = 0;
    long double H = 0;    // the new case's leverage term
    long double SNew = 0; // s_N+1
    long double T = 0;
    long Df = 0;
    long double PValue = 0;
    TBeyondSide Side = TBeyondSide::Below;
    long double Percent = 0; // % of controls with a discrepancy beyond the patient's on Side
    long double PercentLower = 0;
    long double PercentUpper = 0;
    long double PercentLowerUnwidened = 0; // before a limit is moved to the estimate
    long double PercentUpperUnwidened = 0;
    long double ZOP = 0; // (y0 - yhat) / s_y.x
    long double ZLower = 0;
    long double ZUpper = 0;
};

// Runs the analysis. EArgumentError with a message in the user's terms for
// inputs it cannot use (a published equation without the predictors' means,
// SDs and correlations; sizes that do not match; SDs not above 0; a
// predictor correlation matrix that is not positive definite; R^2 of 1; too
// few controls for the predictors).
TRegressionAnalysisResult RunRegressionAnalysis(const TRegressionInputs& inputs, const TRunContext& context = {});

// Fills the summaries of inputs (source Summaries) from the raw controls:
// the criterion column and the predictor columns of csv_text.
// EControlDataError as SummarizeControlData.
void FillRegressionControls(const std::string& csv_text, const std::string& criterion,
                            const std::vector<std::string>& predictors,
                            TRegressionInputs& inputs);
