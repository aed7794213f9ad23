// The profile analysis: distance, test, abnormality index and its interval.
#include "analysis/profile/profile_analysis.h"

#include <cmath>
#include <cstdio>

#include "analysis/shared/control_data.h"
#include "distrib/argument_checks.h"
#include "distrib/gamma_tails.h"
#include "distrib/fp_faults.h"
#include "distrib/locale_free_number.h"
#include "distrib/non_central_f_distribution.h"
#include "matrix_handling/cholesky.h"

namespace {

using ld = long double;

[[noreturn]] void Refuse(const std::string& text) { throw EArgumentError(text); }

// The conditions are written as negated ranges so that a NaN, which fails each comparison, is
// refused too.
void CheckLevel(double level, double alpha) {
    if (!(level > 0.5 && level < 1)) {
        Refuse("The level of the interval must lie between 50% and 100%.");
    }
    if (!(alpha > 0 && alpha < 1)) {
        Refuse("The significance level of the per-task tests must lie between 0 and 1.");
    }
}

// D^2 = (x - m)' S^-1 (x - m), S = diag(s) R diag(s), by a Cholesky solve.
ld SquaredDistance(const TProfileInputs& in, int k) {
    // TMatrix is indexed from 1 and the input vectors from 0, row by row: with k = 3, element (2,
    // 3) is read from position 5.
    TMatrix s;
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            const double r = in.ControlCorrelations[static_cast<std::size_t>((i - 1) * k + j - 1)];
            s(i, j) = static_cast<ld>(in.ControlSds[static_cast<std::size_t>(i - 1)]) * r *
                      in.ControlSds[static_cast<std::size_t>(j - 1)];
        }
    }
    TMatrix l;
    // CheckDescription looks at correlations pair by pair and cannot see this case: 0.9, 0.9 and
    // -0.9 among three tasks each lie in range, yet together they form no positive definite
    // matrix.
    if (!CholeskyFactor(s, k, 1e-12L, l)) {
        Refuse("The controls' correlation matrix is not positive definite (a task is, or is "
               "nearly, a linear function of the others): the distance cannot be formed.");
    }
    TMatrix d, x;
    for (int i = 1; i <= k; ++i) {
        d(i, 1) = static_cast<ld>(in.PatientScores[static_cast<std::size_t>(i - 1)]) -
                  in.ControlMeans[static_cast<std::size_t>(i - 1)];
    }
    // Solves S x = d from the factor, so that D^2 is the sum of d times x and no inverse is
    // formed. For one task with score 70, mean 100 and SD 15, d is -30, x is -30/225 and D^2 is 4,
    // the square of z = -2.
    CholeskySolve(l, k, d, 1, x);
    ld sum = 0;
    for (int i = 1; i <= k; ++i) {
        sum += d(i, 1) * x(i, 1);
    }
    return sum;
}

// The order matters: k is bounded before any matrix is filled, and the vector sizes are compared
// before the loops index them.
void CheckDescription(const TProfileInputs& in, int k) {
    if (k < 1) {
        Refuse("The profile needs the patient's scores on at least one task.");
    }
    if (k > MatrixCapacity) {
        Refuse("A profile holds at most " + std::to_string(MatrixCapacity) + " tasks.");
    }
    const auto kk = static_cast<std::size_t>(k);
    if (in.ControlMeans.size() != kk || in.ControlSds.size() != kk ||
        in.ControlCorrelations.size() != kk * kk) {
        Refuse("The controls' means, SDs and correlations must be given for each of the " +
               std::to_string(k) + " tasks of the patient's profile.");
    }
    for (std::size_t i = 0; i < kk; ++i) {
        if (!std::isfinite(in.PatientScores[i]) || !std::isfinite(in.ControlMeans[i])) {
            Refuse("Task " + std::to_string(i + 1) + ": the patient's score and the controls' "
                   "mean must be numbers.");
        }
        if (!(in.ControlSds[i] > 0) || !std::isfinite(in.ControlSds[i])) {
            Refuse("Task " + std::to_string(i + 1) + ": the controls' SD must be above 0.");
        }
        for (std::size_t j = 0; j < kk; ++j) {
            const double r = in.ControlCorrelations[i * kk + j];
            // Tested ahead of the general range check, which would also refuse an exact 1 or -1
            // but without explaining that the tasks coincide.
            if (i != j && (r == 1 || r == -1)) {
                Refuse("The correlation of tasks " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " is " + (r > 0 ? "1" : "-1") +
                       ": for the controls the two are one task (" +
                       "one an exact linear function of the other" +
                       "), the correlation matrix is singular and the distance cannot be "
                       "formed. Give each task once; a correlation between two tasks lies "
                       "strictly between -1 and 1.");
            }
            // The diagonal must be exactly 1 and the rest strictly inside -1 and 1; a NaN is
            // refused in either place.
            if (i == j ? r != 1 : !(r > -1 && r < 1)) {
                Refuse("The correlation of tasks " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " must lie between -1 and 1 (1 on the diagonal).");
            }
            // The two halves are compared exactly, so a matrix whose mirrored entries were rounded
            // differently, such as 0.3 and 0.3001, is refused.
            if (r != in.ControlCorrelations[j * kk + i]) {
                Refuse("The correlation matrix is not symmetric (tasks " + std::to_string(i + 1) +
                       " and " + std::to_string(j + 1) + ").");
            }
        }
    }
}

// 1 - G_k(delta^2), the chi-square's upper tail to its own relative digits.
ld IndexAt(ld delta_squared, int k) { return Chi_square_upper_tail(delta_squared, k); }

} // namespace

const char* AbnormalityEstimatorName(TAbnormalityEstimator estimator) {
    switch (estimator) {
    case TAbnormalityEstimator::PlugIn:
        return "plug-in";
    case TAbnormalityEstimator::Predictive:
        return "predictive";
    case TAbnormalityEstimator::BiasCorrected:
        return "bias-corrected";
    case TAbnormalityEstimator::Median:
        return "median";
    }
    return "";
}

// Matches the whole text, case included, against AbnormalityEstimatorName, so the spellings live
// in one place. On false, estimator keeps its former value. A new estimator must be added to this
// list as well as to the switch.
bool AbnormalityEstimatorFromName(const std::string& text, TAbnormalityEstimator& estimator) {
    for (TAbnormalityEstimator e :
         {TAbnormalityEstimator::PlugIn, TAbnormalityEstimator::Predictive,
          TAbnormalityEstimator::BiasCorrected, TAbnormalityEstimator::Median}) {
        if (text == AbnormalityEstimatorName(e)) {
            estimator = e;
            return true;
        }
    }
    return false;
}

// The reference points into result, so it must not be kept after result is gone.
const TProfileIndexEstimate& ChosenEstimate(const TProfileAnalysisResult& result) {
    switch (result.Estimator) {
    case TAbnormalityEstimator::PlugIn:
        return result.PlugIn;
    case TAbnormalityEstimator::Predictive:
        return result.Predictive;
    case TAbnormalityEstimator::Median:
        return result.Median;
    case TAbnormalityEstimator::BiasCorrected:
        break;
    }
    return result.BiasCorrected;
}

// Both forms of input lead to one squared distance d2. From there the F test, the index estimates
// and the interval need only d2, k and n; the per-task tests at the end go back to the raw scores.
TProfileAnalysisResult RunProfileAnalysis(const TProfileInputs& in, const TRunContext& context) {
    CheckLevel(in.Level, in.Alpha);
    TProfileAnalysisResult r;
    r.Estimator = in.Estimator;
    r.N = in.ControlN;
    ld d2 = 0;
    if (in.DistanceOnly) {
        r.K = in.Tasks;
        if (r.K < 1) {
            Refuse("The number of tasks must be at least 1.");
        }
        if (!(in.SquaredDistance >= 0) || !std::isfinite(in.SquaredDistance)) {
            Refuse("The squared distance D^2 must be a number at or above 0.");
        }
        d2 = in.SquaredDistance;
    } else {
        r.K = static_cast<std::int32_t>(in.PatientScores.size());
        CheckDescription(in, r.K);
    }
    const int k = r.K;
    const std::int32_t n = in.ControlN;
    // Keeps n - k, the second degrees of freedom and a factor of F, at 1 or more; as k is at least
    // 1, it also keeps the divisor n - 1 above 0.
    if (n <= k || (!in.DistanceOnly && n < 3)) {
        Refuse("The profile of " + std::to_string(k) + " task" + (k == 1 ? "" : "s") +
               " needs more controls than tasks (and at least 3): n = " + std::to_string(n) +
               ".");
    }
    if (n > 100'000'000) {
        Refuse("The number of controls must be at most 100000000.");
    }
    Clear_fp_faults();
    if (!in.DistanceOnly) {
        d2 = SquaredDistance(in, k);
    }
    const ld nl = n;
    const ld kl = k;
    r.SquaredDistance = d2;
    // For n = 20, k = 4 and D^2 = 10, T^2 is 20/21 x 10 = 9.524 and F is 16/76 x 9.524 = 2.005, on
    // 4 and 16 degrees of freedom.
    r.TSquared = nl / (nl + 1) * d2;
    r.F = (nl - kl) / (kl * (nl - 1)) * r.TSquared;
    r.Df1 = k;
    r.Df2 = n - k;
    // The upper tail itself (the central F's, lambda = 0), to its own
    // relative digits however small.
    r.PValue = Non_central_f_upper(r.F, kl, nl - kl, 0);
    // This is F times n + 1, without the n / (n + 1) factor of T^2: 42.11 in the example above.
    // The searches for the non-centrality use this value, while the p value uses F.
    r.FPopulation = nl * (nl - kl) * d2 / (kl * (nl - 1));
    // Written as a negation so that an infinite or NaN value is refused along with the large ones.
    if (!(r.FPopulation < 1e12L)) {
        Refuse("The patient's profile lies too far from the controls' mean (D^2 = " +
               std::to_string(static_cast<double>(d2)) + ") for the interval to be computed.");
    }

    r.PlugIn = {d2, IndexAt(d2, k)};
    // The 0 only fills the place of a distance, since this estimate is the p value itself.
    r.Predictive = {0, r.PValue};
    // With n = 20 and k = 4, D^2 = 10 gives 14 x 10 / 19 - 0.2 = 7.168, but D^2 = 0.2 gives about
    // -0.053, which is raised to 0 and makes the index 1. When n is k + 1 or k + 2 the result is 0
    // whatever D^2 is.
    ld unbiased = (nl - kl - 2) * d2 / (nl - 1) - kl / nl;
    if (unbiased < 0) {
        unbiased = 0;
    }
    r.BiasCorrected = {unbiased, IndexAt(unbiased, k)};
    // The searches for the non-centrality reach 1e8 (the distribution
    // function's bound): about n D^2 of 1e8, so D^2 up to about 100 with 10^6
    // controls.
    const ld alpha = 1 - static_cast<ld>(in.Level);
    ld lambda_median = 0;
    ld lambda_lower = 0;
    ld lambda_upper = 0;
    try {
        // Each root on the tail that is small there: P(F' <= F0) = 1 - alpha/2
        // as P(F' > F0) = alpha/2.
        lambda_median = Non_central_f_lambda_for(r.FPopulation, kl, nl - kl, 0.5L, false);
        // A larger non-centrality shifts the distribution upward. Leaving only alpha / 2 above F0
        // therefore gives the small root, the lower limit, and leaving alpha / 2 below it gives
        // the large one.
        lambda_lower = Non_central_f_lambda_for(r.FPopulation, kl, nl - kl, alpha / 2, true);
        lambda_upper = Non_central_f_lambda_for(r.FPopulation, kl, nl - kl, alpha / 2, false);
    } catch (const EDomainError&) {
        Refuse("The patient's profile lies too far from the controls' mean for the median "
               "estimate and the interval with " +
               std::to_string(n) + " controls (D^2 = " + FormatCNumber("%.6Lg", d2) +
               "): they are found while n D^2 stays below about 1e8, here for D^2 up to about " +
               FormatCNumber("%.3Lg", 1e8L / nl) + ".");
    }
    // The roots are n delta^2, so each is divided by n before it serves as a squared distance.
    r.Median = {lambda_median / nl, IndexAt(lambda_median / nl, k)};
    r.DeltaSquaredLower = lambda_lower / nl;
    r.DeltaSquaredUpper = lambda_upper / nl;
    // The limits change places here, because the index falls as the distance grows: the upper
    // distance gives the lower index.
    r.IndexLowerUnwidened = IndexAt(r.DeltaSquaredUpper, k);
    r.IndexUpperUnwidened = IndexAt(r.DeltaSquaredLower, k);
    // The estimate and the interval come from different laws (the chosen
    // estimator and the non-central F); where they part, far out, a limit
    // is moved to the estimate, as in every entry's percentage interval.
    const ld chosen = ChosenEstimate(r).Index;
    // The limits can only move outward. With limits 0.02 and 0.30 and a chosen estimate of 0.35,
    // the interval becomes 0.02 to 0.35; the unwidened fields keep the original pair.
    r.IndexLower = std::fmin(r.IndexLowerUnwidened, chosen);
    r.IndexUpper = std::fmax(r.IndexUpperUnwidened, chosen);
    r.LowerAtZero = lambda_lower == 0;
    r.Collapsed = lambda_upper == 0;
    // Only reported, for example 0.05 / 4 = 0.0125; the per-task tests below are given Level and
    // not this value.
    r.BonferroniAlpha = in.Alpha / k;
    Raise_fp_fault_in(r.F, r.PValue, r.IndexLower, r.IndexUpper);

    // With DistanceOnly there are no scores to test, so ScoresZ and Tasks stay empty. Otherwise
    // both follow the order of PatientScores.
    if (!in.DistanceOnly) {
        for (int i = 0; i < k; ++i) {
            const auto u = static_cast<std::size_t>(i);
            r.ScoresZ.push_back((static_cast<ld>(in.PatientScores[u]) - in.ControlMeans[u]) /
                                in.ControlSds[u]);
            TDeficitInputs task;
            task.ControlMean = in.ControlMeans[u];
            task.ControlSd = in.ControlSds[u];
            task.ControlN = n;
            task.PatientScore = in.PatientScores[u];
            task.Alternative = in.TaskAlternative;
            task.Level = in.Level;
            r.Tasks.push_back(FrequentistDeficitTest(task, context));
        }
    }
    return r;
}

// The patient's scores are not touched and must be in the order of columns: RunProfileAnalysis
// pairs them by position and can notice only a different count.
void FillProfileControls(const std::string& csv_text, const std::vector<std::string>& columns,
                         TProfileInputs& inputs) {
    // Summarized before any field is assigned, so inputs is unchanged if this throws.
    const TControlSummary summary = SummarizeControlData(csv_text, columns);
    inputs.DistanceOnly = false;
    inputs.ControlN = summary.N;
    inputs.ControlMeans = summary.Means;
    inputs.ControlSds = summary.Sds;
    inputs.ControlCorrelations = summary.Correlations;
}
