// The report of the profile analysis.
#include "analysis/profile/profile_report.h"

#include "analysis/report_number.h"

namespace {

// Turns a finished profile analysis into lines of plain text, appended in a fixed order to the
// caller's vector. No statistic is estimated here: the numbers come from the result, while the
// interval's level and the direction of the per-task tests come from the inputs, so both arguments
// must belong to the same run. The wording for the reported estimate follows the result's
// Estimator. The remark on the interval, the per-task block and its stars appear only when the
// result calls for them.
std::string EstimatorReason(TAbnormalityEstimator estimator) {
    switch (estimator) {
    case TAbnormalityEstimator::PlugIn:
        return "plug-in (the sample distance taken as the population's; it understates the "
               "index in small samples)";
    case TAbnormalityEstimator::Predictive:
        return "predictive (the chance that a new control's profile is more unusual, the "
               "test's p)";
    case TAbnormalityEstimator::BiasCorrected:
        return "bias-corrected (the default: the sample distance corrected for its upward "
               "bias before the index is read from the chi-square distribution)";
    case TAbnormalityEstimator::Median:
        return "median (the population distance at which the observed F is the median)";
    }
    // Reached only by a value outside the four enumerators. With no default case in the switch, a
    // compiler can warn when a new estimator has no text here.
    return "";
}

} // namespace

// Text already in lines stays in place, and input_lines are copied as they come, so their decimal
// separator must already match decimal_separator.
void WriteProfileReport(const TProfileInputs& inputs, const TProfileAnalysisResult& result,
                        const std::vector<std::string>& input_lines,
                        std::vector<std::string>& lines, char decimal_separator) {
    const char sep = decimal_separator;
    const std::string level = FormatLevelPercent(inputs.Level, sep) + "%";
    // Binds the separator once, so that the statistics below cannot end up with mixed decimal
    // marks.
    auto f = [sep](const char* format, long double value) { return FormatFixed(format, value, sep); };
    lines.push_back("");
    lines.push_back(" IS THE PATIENT'S PROFILE ON SEVERAL TASKS UNUSUAL? (Mahalanobis distance "
                    "from the controls' mean)");
    lines.push_back("");
    lines.push_back(" INPUTS:");
    lines.push_back(" Tasks: " + std::to_string(result.K) + "; controls: n = " +
                    std::to_string(result.N) + "; level of the intervals: " + level);
    lines.push_back("");
    for (const std::string& line : input_lines) {
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    lines.push_back(" Squared Mahalanobis distance D^2 = " + f("%1.5Lf", result.SquaredDistance) +
                    "; T^2 = " + f("%1.5Lf", result.TSquared));
    lines.push_back(" Significance test: F = " + f("%1.5Lf", result.F) + ", df = " +
                    std::to_string(result.Df1) + ", " + std::to_string(result.Df2) +
                    ", p = " + f("%1.6Lf", result.PValue));
    lines.push_back(" Abnormality index (proportion of the control population with a more "
                    "unusual profile):");
    // All four estimates are printed whichever was chosen, so a reader can see how far the choice
    // matters. Only the bias-corrected and median ones show a delta^2, the distance each of them
    // puts in place of D^2.
    lines.push_back("   plug-in " + f("%1.6Lf", result.PlugIn.Index) + "; predictive " +
                    f("%1.6Lf", result.Predictive.Index) + "; bias-corrected " +
                    f("%1.6Lf", result.BiasCorrected.Index) + " (delta^2 = " +
                    f("%1.5Lf", result.BiasCorrected.DeltaSquared) + "); median " +
                    f("%1.6Lf", result.Median.Index) + " (delta^2 = " +
                    f("%1.5Lf", result.Median.DeltaSquared) + ")");
    const TProfileIndexEstimate& chosen = ChosenEstimate(result);
    // The index appears as a proportion and as a percentage: 0.0123 prints as 0.012300 (1.2300%).
    lines.push_back(" Estimate reported: " + EstimatorReason(result.Estimator) + " = " +
                    f("%1.6Lf", chosen.Index) + " (" + f("%1.4Lf", 100 * chosen.Index) + "%)");
    lines.push_back(" " + level + " CI on delta^2 = " + f("%1.5Lf", result.DeltaSquaredLower) +
                    " to " + f("%1.5Lf", result.DeltaSquaredUpper) + "; on the index = " +
                    f("%1.6Lf", result.IndexLower) + " to " + f("%1.6Lf", result.IndexUpper));
    // Tested before LowerAtZero because a collapsed interval has a lower limit of 0 as well. The
    // else keeps the report to a single remark, the stronger one.
    if (result.Collapsed) {
        lines.push_back(" The interval collapses to 0: the profile is so close to the controls' "
                        "mean that no positive distance is excluded or supported.");
    } else if (result.LowerAtZero) {
        lines.push_back(" The lower limit is 0: no positive distance reaches the interval's "
                        "upper tail point.");
    }
    // Tasks is empty when only the distance was given, and then the Bonferroni line is left out
    // too.
    if (!result.Tasks.empty()) {
        lines.push_back("");
        lines.push_back(std::string(" Per-task deficit tests (") +
                        AlternativeName(inputs.TaskAlternative) + "):");
        for (std::size_t i = 0; i < result.Tasks.size(); ++i) {
            const TDeficitAnalysisResult& t = result.Tasks[i];
            // The star compares the unrounded p with Alpha / k, strictly. With Alpha 0.05 and 4
            // tasks the line is 0.0125: p = 0.012499 prints as 0.01250 and is starred, while a p
            // equal to the line is not.
            lines.push_back("   Task " + std::to_string(i + 1) + ": z = " + f("%1.3Lf", t.Z) +
                            ", t = " + f("%1.3Lf", t.T) + ", df = " + std::to_string(t.Df) +
                            ", p = " + f("%1.5Lf", t.PValue) +
                            (t.PValue < result.BonferroniAlpha ? " *" : ""));
        }
        lines.push_back(" Bonferroni: with " + std::to_string(result.K) +
                        " tests each is significant at p < " +
                        FormatFixed("%1.5Lf", result.BonferroniAlpha, sep) + " (marked *)");
    }
}
