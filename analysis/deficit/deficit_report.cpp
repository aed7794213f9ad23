// The report of the test for a deficit on one task.
#include "analysis/deficit/deficit_report.h"

#include "analysis/report_number.h"

// Appends to lines without clearing them, so text already there stays in front. The inputs supply
// the headings and the stated choices and the result supplies the figures, so both must come from
// the same run.
void WriteDeficitReport(const TDeficitInputs& inputs, const TDeficitAnalysisResult& result,
                        const std::vector<std::string>& input_lines,
                        std::vector<std::string>& lines, char decimal_separator) {
    const char sep = decimal_separator;
    const std::string level = FormatLevelPercent(inputs.Level, sep) + "%";
    lines.push_back("");
    if (inputs.Bayesian) {
        lines.push_back(" BAYESIAN TEST FOR A DEFICIT ON ONE TASK (the control population's mean "
                        "and SD drawn from their posterior)");
    } else {
        lines.push_back(" FREQUENTIST TEST FOR A DEFICIT ON ONE TASK (modified t test: the patient "
                        "as a sample of one)");
    }
    lines.push_back("");
    lines.push_back(" INPUTS:");
    // There is no default case: a further alternative would drop this line silently and leave the
    // direction in the conclusion empty.
    switch (inputs.Alternative) {
    case TAlternative::Less:
        lines.push_back(" Alternative hypothesis: less (the patient's score is below the control "
                        "population's)");
        break;
    case TAlternative::Greater:
        lines.push_back(" Alternative hypothesis: greater (the patient's score is above the "
                        "control population's)");
        break;
    case TAlternative::TwoSided:
        lines.push_back(" Alternative hypothesis: two-sided (the patient's score differs from "
                        "the control population's)");
        break;
    }
    lines.push_back(" Level of the intervals: " + level);
    // Iterations and seed are what a reader needs to repeat the sampling, so they are printed only
    // for the Bayesian test. Seed 0 is worded as the fixed start and not as a number.
    if (inputs.Bayesian) {
        lines.push_back(" Prior: proportional to 1/variance; Monte Carlo iterations: " +
                        std::to_string(inputs.Iterations) + "; random generator: " +
                        (inputs.Seed == 0 ? std::string("fixed start")
                                          : "seed " + std::to_string(inputs.Seed)));
    }
    lines.push_back("");
    // Copied as they stand: the caller has already formatted them, decimal separator included.
    for (const std::string& line : input_lines) {
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    lines.push_back(" Patient's score expressed as z score (effect size) = " +
                    FormatFixed("%1.3Lf", result.Z, sep) + " (" + level +
                    " CI = " + FormatFixed("%1.3Lf", result.ZLower, sep) + " to " +
                    FormatFixed("%1.3Lf", result.ZUpper, sep) + ")");
    // The choice rests on HasT and not on inputs.Bayesian, so T is printed only when the test has
    // set it.
    if (result.HasT) {
        lines.push_back(" Significance test: t = " + FormatFixed("%1.3Lf", result.T, sep) +
                        ", df = " + std::to_string(result.Df) + ", " + PLabel(inputs.Alternative) +
                        " = " + FormatFixed("%1.5Lf", result.PValue, sep));
    } else {
        lines.push_back(" Bayesian significance test: df = " + std::to_string(result.Df) + ", " +
                        PLabel(inputs.Alternative) + " = " +
                        FormatFixed("%1.5Lf", result.PValue, sep));
    }
    // The wording follows the side stored in the result, because for a two-sided test the
    // alternative does not tell it: a patient above the controls gets "a higher" there.
    const char* const side = result.Side == TBeyondSide::Below ? "a lower" : "a higher";
    lines.push_back(std::string(" Estimated percentage of control population (+") + level +
                    " CI) obtaining " + side + " score than the patient");
    // Continues the sentence of the line before, so the two must stay together and in this order.
    lines.push_back(" = " + FormatFixed("%1.4Lf", result.Percent, sep) + "% (" + level +
                    " CI = " + FormatFixed("%1.4Lf", result.PercentLower, sep) + "% to " +
                    FormatFixed("%1.4Lf", result.PercentUpper, sep) + "%)");
    // The unrounded p is compared with a fixed 0.05, whatever the level of the intervals. A p of
    // 0.049996 therefore prints as 0.05000 and still counts as significant, while a p equal to the
    // bound does not.
    const bool significant = result.PValue < 0.05L;
    std::string direction;
    switch (inputs.Alternative) {
    case TAlternative::Less:
        direction = "below";
        break;
    case TAlternative::Greater:
        direction = "above";
        break;
    case TAlternative::TwoSided:
        direction = "different from";
        break;
    }
    // The same flag sets both the "not" and the comparison sign, so the verdict and its stated
    // reason cannot disagree.
    lines.push_back(std::string(" Conclusion: the patient's score is ") +
                    (significant ? "" : "not ") + "significantly " + direction +
                    " the control population's (p " + (significant ? "<" : ">=") + " 0.05)");
}
