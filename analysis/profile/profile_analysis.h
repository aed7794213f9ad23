// Is a patient's whole profile of scores on k tasks unusual? The patient's
// Mahalanobis distance from the control mean, its test against the controls
// (Hotelling's T^2 for a sample of one, as an F), the estimated proportion of
// the control population whose profile lies farther from the population mean
// (the abnormality index) with an interval from the non-central F, and the
// per-task deficit tests beside it.
#pragma once

#include "analysis/shared/run_context.h"

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/deficit/deficit_analysis.h"
#include "analysis/shared/test_alternative.h"

// How the abnormality index is estimated from the sample distance D^2.
enum class TAbnormalityEstimator {
    PlugIn,        // 1 - G_k(D^2): the sample values taken as the population's
    Predictive,    // the test's p: a new control's chance of a larger F
    BiasCorrected, // 1 - G_k(delta^2) with the unbiased delta^2 (floored at 0)
    Median,        // 1 - G_k(lambda/n), lambda the median-unbiased non-centrality
};

// "plug-in", "predictive", "bias-corrected", "median".
const char* AbnormalityEstimatorName(TAbnormalityEstimator estimator);
bool AbnormalityEstimatorFromName(const std::string& text, TAbnormalityEstimator& estimator);

// The controls and the patient. Either the full description (means, SDs,
// correlations; the patient's k scores) or, with DistanceOnly, the squared
// Mahalanobis distance alone with k and n (then no per-task tests).
struct TProfileInputs {
    std::vector<double> PatientScores;       // k scores
    std::vector<double> ControlMeans;        // k
    std::vector<double> ControlSds;          // k, > 0 (n - 1 denominator)
    std::vector<double> ControlCorrelations; // k x k row-major, unit diagonal, positive definite
    std::int32_t ControlN = 0;               // > k (>= 3 for the per-task tests)
    bool DistanceOnly = false;
    double SquaredDistance = 0; // D^2 >= 0 when DistanceOnly
    std::int32_t Tasks = 0;     // k when DistanceOnly
    TAbnormalityEstimator Estimator = TAbnormalityEstimator::BiasCorrected;
    TAlternative TaskAlternative = TAlternative::TwoSided; // of the per-task tests
    double Level = 0.95;                                  // of the interval, 0.5 < Level < 1
    double Alpha = 0.05;                                  // of the Bonferroni line, 0 < Alpha < 1
};

struct TProfileIndexEstimate {
    long double DeltaSquared = 0; // the population distance the estimate uses (predictive: none)
    long double Index = 0;        // proportion, 0..1
};

struct TProfileAnalysisResult {
    std::int32_t K = 0;
    std::int32_t N = 0;
    long double SquaredDistance = 0; // D^2
    long double TSquared = 0;        // n / (n + 1) D^2
    long double F = 0;               // (n - k) / (k (n - 1)) T^2
    std::int32_t Df1 = 0;            // k
    std::int32_t Df2 = 0;            // n - k
    long double PValue = 0;          // P(F(k, n - k) > F)
    long double FPopulation = 0;     // F0 = n (n - k) D^2 / (k (n - 1)), non-central F with n delta^2
    TProfileIndexEstimate PlugIn, Predictive, BiasCorrected, Median;
    TAbnormalityEstimator Estimator = TAbnormalityEstimator::BiasCorrected;
    long double DeltaSquaredLower = 0; // interval on delta^2 at the level
    long double DeltaSquaredUpper = 0;
    // The interval on the index, widened as every percentage interval is to
    // take in the chosen estimate: 1 - G_k(DeltaSquaredUpper) and
    // 1 - G_k(DeltaSquaredLower) unless the estimate lies beyond one.
    long double IndexLower = 0;
    long double IndexUpper = 0;
    long double IndexLowerUnwidened = 0; // 1 - G_k(DeltaSquaredUpper)
    long double IndexUpperUnwidened = 0; // 1 - G_k(DeltaSquaredLower)
    bool LowerAtZero = false;   // no positive non-centrality reaches the upper tail point
    bool Collapsed = false;     // both limits 0: a profile very close to the mean
    std::vector<TDeficitAnalysisResult> Tasks; // per task (not with DistanceOnly)
    double BonferroniAlpha = 0;                // Alpha / k
    std::vector<long double> ScoresZ;          // (x - mean) / sd per task
};

// The chosen estimate of the index.
const TProfileIndexEstimate& ChosenEstimate(const TProfileAnalysisResult& result);

// Runs the analysis. EArgumentError with a message in the user's terms for
// inputs it cannot use (sizes that do not match, a non-positive SD, a
// correlation matrix that is not symmetric positive definite, n not above k).
TProfileAnalysisResult RunProfileAnalysis(const TProfileInputs& inputs, const TRunContext& context = {});

// The controls' summaries from the raw scores in csv_text (columns the
// tasks), for RunProfileAnalysis: means, SDs, correlations and n.
// EControlDataError as SummarizeControlData.
void FillProfileControls(const std::string& csv_text, const std::vector<std::string>& columns,
                         TProfileInputs& inputs);
