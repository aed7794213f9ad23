// The score against a regression prediction.
#include "analysis/regression/regression_analysis.h"

#include <cmath>
#include <cstdio>

#include "analysis/deficit_interval.h"
#include "analysis/shared/control_data.h"
#include "analysis/case_too_extreme.h"
#include "analysis/shared/noncentrality_interval.h"
#include "analysis/shared/t_upper_tail.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "matrix_handling/cholesky.h"

namespace {

using ld = long double;

[[noreturn]] void Refuse(const std::string& text) { throw EArgumentError(text); }

// A patient whose interval on the discrepancy the search cannot reach: the
// refusal names the prediction and the discrepancies (in standard errors of
// estimate, z_OP) that are reached with these controls and this patient's
// predictors (the reach in c = z_OP / sqrt(h) is the deficit's, with
// n - k - 1 df).
[[noreturn]] void RefuseBeyondPrediction(ld reach, ld z, std::int32_t n, int k) {
    char reach_text[32];
    // From 100 up the reach is cut down to a whole number, 1234.7 to 1234, because three
    // significant digits would print it as 1.23e+03. Below 100 three digits are enough: 7.456 is
    // shown as 7.46.
    if (reach >= 100) {
        std::snprintf(reach_text, sizeof reach_text, "%.0Lf", std::floor(reach));
    } else {
        std::snprintf(reach_text, sizeof reach_text, "%.3Lg", reach);
    }
    // snprintf cuts the text at the buffer's size, so a longer wording would lose its end and not
    // overrun.
    char detail[512];
    std::snprintf(detail, sizeof detail,
                  "The patient's score lies too far from the score predicted for the patient for "
                  "the interval estimate of the percentage beyond the patient. With %d controls, "
                  "%d predictor%s and the patient's predictor values it is found for scores from "
                  "-%s to %s standard errors of estimate from the prediction; the patient's "
                  "score lies %.4Lg from it.",
                  n, k, k == 1 ? "" : "s", reach_text, reach_text, z);
    throw ECaseTooExtreme(detail);
}

// Turns a zero-based index into the number the user counts by: 0 gives "predictor 1".
std::string Ordinal(std::size_t i) { return "predictor " + std::to_string(i + 1); }

// The order matters: the vector sizes are settled before the loop indexes them. Range tests are
// written as !(x > a) so that a NaN, which fails every comparison, is refused as well.
void CheckInputs(const TRegressionInputs& in, std::size_t k) {
    if (!(in.Level > 0.5 && in.Level < 1)) {
        Refuse("The level of the intervals must lie between 50% and 100%.");
    }
    if (k > static_cast<std::size_t>(MatrixCapacity)) {
        Refuse("The equation may have at most " + std::to_string(MatrixCapacity) +
               " predictors.");
    }
    // Asked before the sizes, so that a published equation without summaries gets this explanation
    // and not the general message on missing values. With no predictors h is just 1/n and nothing
    // is missing.
    if (in.Source == TRegressionSource::Equation && k > 0 && !in.HasPredictorSummaries) {
        Refuse("A published equation needs the predictors' means, SDs and correlations in the "
               "controls: without them the standard error for a new case (which grows with the "
               "patient's distance from the controls' predictor means) cannot be formed.");
    }
    if (in.PredictorMeans.size() != k || in.PredictorSds.size() != k ||
        in.PredictorCorrelations.size() != k * k) {
        Refuse("The predictors' means, SDs and correlations must be given for each of the " +
               std::to_string(k) + " predictors of the patient.");
    }
    if (in.Source == TRegressionSource::Summaries && in.CriterionCorrelations.size() != k) {
        Refuse("Each predictor's correlation with the criterion is needed (" + std::to_string(k) +
               " values).");
    }
    if (in.Source == TRegressionSource::Equation && in.Slopes.size() != k) {
        Refuse("The equation needs one slope per predictor (" + std::to_string(k) + ").");
    }
    const ld n = in.ControlN;
    // Leaves at least one degree of freedom in n - k - 1: three predictors need 5 controls. With
    // no predictors k + 2 would be 2, and the floor of 3 applies instead.
    if (n < static_cast<ld>(k) + 2 || in.ControlN < 3) {
        Refuse("An equation with " + std::to_string(k) + " predictor" + (k == 1 ? "" : "s") +
               " needs at least " + std::to_string(std::max<std::size_t>(k + 2, 3)) +
               " controls: n = " + std::to_string(in.ControlN) + ".");
    }
    if (in.ControlN > 100'000'000) {
        Refuse("The number of controls must be at most 100000000.");
    }
    for (std::size_t i = 0; i < k; ++i) {
        if (!std::isfinite(in.PredictorMeans[i]) || !std::isfinite(in.PatientPredictors[i])) {
            Refuse("The patient's value and the controls' mean on " + Ordinal(i) +
                   " must be numbers.");
        }
        if (!(in.PredictorSds[i] > 0) || !std::isfinite(in.PredictorSds[i])) {
            Refuse("The controls' SD on " + Ordinal(i) + " must be above 0.");
        }
        for (std::size_t j = 0; j < k; ++j) {
            const double r = in.PredictorCorrelations[i * k + j];
            // An exact 1 or -1 off the diagonal would also fail the range test below; it is caught
            // first to tell the user that the two predictors are the same one.
            if (i != j && (r == 1 || r == -1)) {
                Refuse("The correlation of predictors " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " is " + (r > 0 ? "1" : "-1") +
                       ": the two are one predictor (" +
                       "one an exact linear function of the other" +
                       ") and the predictors' correlation matrix is singular. Give each "
                       "predictor once; a correlation between two predictors lies strictly "
                       "between -1 and 1.");
            }
            // A NaN is refused in both branches: it differs from 1 on the diagonal and fails the
            // range elsewhere.
            if (i == j ? r != 1 : !(r > -1 && r < 1)) {
                Refuse("The correlation of predictors " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " must lie between -1 and 1 (1 on the diagonal).");
            }
            // The comparison is exact, so 0.3 against 0.30001 in the mirrored cell is refused. The
            // mirrored cell lies inside the matrix because the size k * k was checked above.
            if (r != in.PredictorCorrelations[j * k + i]) {
                Refuse("The predictors' correlation matrix is not symmetric.");
            }
        }
        // The source is tested first because CriterionCorrelations has its length checked for
        // Summaries only and may be empty for an equation.
        if (in.Source == TRegressionSource::Summaries &&
            (in.CriterionCorrelations[i] == 1 || in.CriterionCorrelations[i] == -1)) {
            Refuse("The correlation of " + Ordinal(i) + " with the criterion is " +
                   (in.CriterionCorrelations[i] > 0 ? "1" : "-1") +
                   ": the predictor predicts the criterion without error (R^2 = 1), so no "
                   "score departs from its prediction by chance and there is nothing to test. "
                   "A correlation with the criterion lies strictly between -1 and 1.");
        }
        if (in.Source == TRegressionSource::Summaries &&
            !(in.CriterionCorrelations[i] > -1 && in.CriterionCorrelations[i] < 1)) {
            Refuse("The correlation of " + Ordinal(i) +
                   " with the criterion must lie between -1 and 1.");
        }
        if (in.Source == TRegressionSource::Equation && !std::isfinite(in.Slopes[i])) {
            Refuse("The slope of " + Ordinal(i) + " must be a number.");
        }
    }
    if (!std::isfinite(in.PatientScore)) {
        Refuse("The patient's score must be a number.");
    }
    if (in.Source == TRegressionSource::Summaries) {
        if (!std::isfinite(in.CriterionMean) || !(in.CriterionSd > 0) ||
            !std::isfinite(in.CriterionSd)) {
            Refuse("The controls' mean on the criterion must be a number and its SD above 0.");
        }
    } else if (!std::isfinite(in.Intercept) || !(in.StandardErrorOfEstimate > 0) ||
               !std::isfinite(in.StandardErrorOfEstimate)) {
        Refuse("The equation's intercept must be a number and its standard error of estimate "
               "above 0.");
    }
}

} // namespace

TRegressionAnalysisResult RunRegressionAnalysis(const TRegressionInputs& in, const TRunContext& /*context: a quick test*/) {
    // The patient's predictor values set k; every other vector that is used must match this
    // length.
    const std::size_t k = in.PatientPredictors.size();
    CheckInputs(in, k);
    const int kk = static_cast<int>(k);
    const ld n = in.ControlN;
    Clear_fp_faults();

    TMatrix rxx, l;
    for (int i = 1; i <= kk; ++i) {
        for (int j = 1; j <= kk; ++j) {
            // TMatrix is filled from index 1 while the vector is row-major from 0: with three
            // predictors, cell (2, 3) reads element 5.
            rxx(i, j) = in.PredictorCorrelations[static_cast<std::size_t>((i - 1) * kk + j - 1)];
        }
    }
    // Correlations that are each in range can still be impossible together, such as 0.9, 0.9 and
    // -0.9 among three predictors; the factorization finds this. The factor l then serves both
    // solves below, for the slopes and for the patient's distance.
    if (kk > 0 && !CholeskyFactor(rxx, kk, 1e-12L, l)) {
        Refuse("The predictors' correlation matrix is not positive definite (a predictor is, or "
               "is nearly, a linear function of the others).");
    }

    TRegressionAnalysisResult r;
    r.K = kk;
    // CheckInputs has made this at least 1. With 30 controls and 2 predictors it is 27.
    r.Df = static_cast<long>(in.ControlN) - kk - 1;
    if (in.Source == TRegressionSource::Summaries) {
        TMatrix rxy, beta;
        for (int i = 1; i <= kk; ++i) {
            rxy(i, 1) = in.CriterionCorrelations[static_cast<std::size_t>(i - 1)];
        }
        if (kk > 0) {
            // Solves Rxx beta = rxy through the factor, without forming an inverse. These are
            // standardized weights, still to be put on the raw scales.
            CholeskySolve(l, kk, rxy, 1, beta);
        }
        ld r2 = 0;
        ld intercept = in.CriterionMean;
        for (int i = 1; i <= kk; ++i) {
            const auto u = static_cast<std::size_t>(i - 1);
            // A beta of 0.5 with a criterion SD of 10 and a predictor SD of 2 gives a slope of
            // 2.5. With a criterion mean of 100 and a predictor mean of 20 the intercept then
            // falls from 100 to 50.
            const ld slope = beta(i, 1) * in.CriterionSd / in.PredictorSds[u];
            r.Slopes.push_back(slope);
            intercept -= slope * in.PredictorMeans[u];
            r2 += beta(i, 1) * rxy(i, 1);
        }
        // Two uncorrelated predictors that each correlate 0.8 with the criterion give R^2 = 1.28,
        // though every input passed its own check. Past this point 1 - r2 is positive, which the
        // square root and the later divisions by Syx need.
        if (!(r2 < 1 - 1e-12L)) {
            Refuse("The predictors account for all of the criterion's variance (R^2 = 1): the "
                   "correlations are inconsistent or the criterion is a function of the "
                   "predictors.");
        }
        r.HasRSquared = true;
        r.RSquared = r2;
        r.Intercept = intercept;
        // The factor moves the variance from n - 1 to n - k - 1 degrees of freedom. An SD of 10,
        // R^2 of 0.36, 30 controls and one predictor give about 8.14.
        r.Syx = in.CriterionSd * std::sqrt((1 - r2) * (n - 1) / (n - kk - 1));
    } else {
        // The equation is taken as given: HasRSquared stays false, and RSquared keeps its default,
        // which is not a result.
        r.Intercept = in.Intercept;
        for (double b : in.Slopes) {
            r.Slopes.push_back(b);
        }
        r.Syx = in.StandardErrorOfEstimate;
    }

    ld predicted = r.Intercept;
    TMatrix z0, solved;
    for (int i = 1; i <= kk; ++i) {
        const auto u = static_cast<std::size_t>(i - 1);
        predicted += r.Slopes[u] * in.PatientPredictors[u];
        // Standardized by the controls' SDs, because the matrix factored above holds correlations
        // and not covariances.
        z0(i, 1) = (static_cast<ld>(in.PatientPredictors[u]) - in.PredictorMeans[u]) /
                   in.PredictorSds[u];
    }
    // Becomes z0' Rxx^-1 z0, the patient's squared distance from the predictor means. It stays 0
    // without predictors.
    ld quadratic = 0;
    if (kk > 0) {
        CholeskySolve(l, kk, z0, 1, solved);
        for (int i = 1; i <= kk; ++i) {
            quadratic += z0(i, 1) * solved(i, 1);
        }
    }
    r.Predicted = predicted;
    r.Discrepancy = static_cast<ld>(in.PatientScore) - predicted;
    // The 1/n keeps H above 0, so dividing by its root below is possible. With 25 controls and one
    // predictor 2 SDs from its mean, H is 0.04 + 4/24, about 0.207.
    r.H = 1 / n + quadratic / (n - 1);
    r.SNew = r.Syx * std::sqrt(1 + r.H);
    r.T = r.Discrepancy / r.SNew;
    // Divided by Syx alone, without the 1 + h of the t statistic: the interval and the
    // percentages' limits rest on this scale.
    r.ZOP = r.Discrepancy / r.Syx;
    Raise_fp_fault_in(r.T, r.ZOP, r.H);

    const ld df = static_cast<ld>(r.Df);
    // The smaller tail from the upper tail function at every df, which keeps
    // its relative digits where 1 - F(|t|) would cancel.
    const ld smaller_tail = TUpperTail(std::fabs(r.T), df);
    // The share of controls below the patient: a tail of 0.03 gives 0.03 for a negative t and 0.97
    // for a positive one.
    const ld below = r.T < 0 ? smaller_tail : 1 - smaller_tail;

    const ld root_h = std::sqrt(r.H);
    // On this scale the statistic is a non-central t. With h = 0.04 a z_OP of -1.5 becomes c =
    // -7.5, and limits found for c return to the z_OP scale when multiplied by 0.2.
    const ld c = r.ZOP / root_h;
    const ld reach_c = ObservedReach(c, df, in.Level, true);
    // A positive reach means that c lies outside what the search can cover, so this is settled
    // before the limits are sought. Both calls must get the same c, df and level. The reach is in
    // units of c and is multiplied by root_h for the message.
    if (reach_c > 0 || !std::isfinite(c)) {
        RefuseBeyondPrediction(reach_c * root_h, r.ZOP, in.ControlN, kk);
    }
    const TNoncentralityLimits limits = NoncentralityLimits(c, df, in.Level, true);
    TNoncentralityInterval interval;
    interval.ZLower = limits.Lower * root_h;
    interval.ZUpper = limits.Upper * root_h;
    r.ZLower = interval.ZLower;
    r.ZUpper = interval.ZUpper;
    // The tail goes in as a probability but the share below as a percentage, hence the factor 100.
    const TTailSummary tails =
        SummarizeTails(r.T, smaller_tail, 100 * below, interval, in.Alternative);
    r.PValue = tails.PValue;
    r.Side = tails.Side;
    r.Percent = tails.Percent;
    r.PercentLower = tails.PercentLower;
    r.PercentUpper = tails.PercentUpper;
    r.PercentLowerUnwidened = tails.PercentLowerUnwidened;
    r.PercentUpperUnwidened = tails.PercentUpperUnwidened;
    // Covers the values formed since the first check.
    Raise_fp_fault_in(r.PValue, r.ZLower, r.ZUpper);
    return r;
}

// Writes only the source, the control count and the summaries; the patient's values, the level and
// the alternative stay as the caller set them. PatientPredictors must follow the order of
// predictors, since the analysis pairs them by position. The summary is made before anything is
// assigned, so an exception from it leaves inputs unchanged.
void FillRegressionControls(const std::string& csv_text, const std::string& criterion,
                            const std::vector<std::string>& predictors,
                            TRegressionInputs& inputs) {
    // The criterion goes first, so index 0 of the means and SDs is the criterion and the
    // predictors start at 1.
    std::vector<std::string> columns{criterion};
    columns.insert(columns.end(), predictors.begin(), predictors.end());
    const TControlSummary s = SummarizeControlData(csv_text, columns);
    const std::size_t k = predictors.size();
    const std::size_t width = k + 1;
    inputs.Source = TRegressionSource::Summaries;
    inputs.HasPredictorSummaries = true;
    inputs.ControlN = s.N;
    inputs.CriterionMean = s.Means[0];
    inputs.CriterionSd = s.Sds[0];
    inputs.PredictorMeans.assign(s.Means.begin() + 1, s.Means.end());
    inputs.PredictorSds.assign(s.Sds.begin() + 1, s.Sds.end());
    inputs.CriterionCorrelations.clear();
    inputs.PredictorCorrelations.clear();
    for (std::size_t i = 1; i < width; ++i) {
        // Column 0 of row i is the predictor's correlation with the criterion. With two predictors
        // the width is 3, so row 1 gives element 3 here and elements 4 and 5 to the predictors'
        // matrix.
        inputs.CriterionCorrelations.push_back(s.Correlations[i * width]);
        for (std::size_t j = 1; j < width; ++j) {
            inputs.PredictorCorrelations.push_back(s.Correlations[i * width + j]);
        }
    }
}
