// The report of the test of a score against a regression prediction.
#include "analysis/regression/regression_report.h"

#include "analysis/report_number.h"

// Only formats: the numbers come from result and the choices from inputs, so both must belong to
// the same run. Lines already present are kept, and no rule is put before the report.
void WriteRegressionReport(const TRegressionInputs& inputs, const TRegressionAnalysisResult& result,
                           const std::vector<std::string>& input_lines,
                           std::vector<std::string>& lines, char decimal_separator) {
    const char sep = decimal_separator;
    // FormatLevelPercent leaves out the percent sign; it is added here once for the several places
    // that quote the level.
    const std::string level = FormatLevelPercent(inputs.Level, sep) + "%";
    auto f = [sep](const char* format, long double value) { return FormatFixed(format, value, sep); };
    lines.push_back("");
    lines.push_back(" TEST OF A SCORE AGAINST THE SCORE A CONTROL REGRESSION PREDICTS (the "
                    "patient's discrepancy from the prediction over the standard error for a "
                    "new case)");
    lines.push_back("");
    lines.push_back(" INPUTS:");
    // The std::string wrapper is needed because the conditional yields a plain character pointer,
    // which cannot be added to a literal.
    lines.push_back(std::string(" Equation: ") +
                    (inputs.Source == TRegressionSource::Summaries
                         ? "built from the controls' summary statistics"
                         : "as published") +
                    "; predictors: " + std::to_string(result.K) + "; controls: n = " +
                    std::to_string(inputs.ControlN));
    lines.push_back(std::string(" Alternative hypothesis: ") + AlternativeName(inputs.Alternative) +
                    "; level of the intervals: " + level);
    lines.push_back("");
    // Copied as they come, so the caller has already formatted them, decimal separator included.
    for (const std::string& line : input_lines) {
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    std::string equation = " Regression equation: predicted = " + f("%1.5Lf", result.Intercept);
    // The sign of a slope becomes the operator and its magnitude is printed, which avoids "+
    // -1.25000". Intercept 10 with slopes 0.5 and -1.25 reads "10.00000 + 0.50000 x1 - 1.25000
    // x2". The sign is taken before rounding, so -0.000001 prints as "- 0.00000". Predictors are
    // numbered from 1 in the order of Slopes.
    for (std::size_t i = 0; i < result.Slopes.size(); ++i) {
        equation += (result.Slopes[i] < 0 ? " - " : " + ") +
                    f("%1.5Lf", result.Slopes[i] < 0 ? -result.Slopes[i] : result.Slopes[i]) +
                    " x" + std::to_string(i + 1);
    }
    lines.push_back(equation);
    // Without HasRSquared the field RSquared holds only its default 0, which would read as a real
    // result, so it is left out.
    lines.push_back(std::string(" ") +
                    (result.HasRSquared ? "R^2 = " + f("%1.5Lf", result.RSquared) + "; " : "") +
                    "standard error of estimate s_y.x = " + f("%1.5Lf", result.Syx));
    lines.push_back(" Predicted score = " + f("%1.4Lf", result.Predicted) +
                    "; obtained minus predicted = " + f("%1.4Lf", result.Discrepancy));
    lines.push_back(" Standard error for a new case s_N+1 = " + f("%1.5Lf", result.SNew));
    const char* plabel = inputs.Alternative == TAlternative::TwoSided ? "p (two-tailed)"
                         : inputs.Alternative == TAlternative::Less ? "p (one-tailed, less)"
                                                                      : "p (one-tailed, greater)";
    lines.push_back(" Significance test: t = " + f("%1.5Lf", result.T) + ", df = " +
                    std::to_string(result.Df) + ", " + plabel + " = " + f("%1.6Lf", result.PValue));
    lines.push_back(" Discrepancy as z score (effect size) z_OP = " + f("%1.5Lf", result.ZOP) + " (" +
                    level + " CI = " + f("%1.5Lf", result.ZLower) + " to " +
                    f("%1.5Lf", result.ZUpper) + ")");
    // The wording follows result.Side, the side Percent was computed for, and not the alternative
    // hypothesis: a two-sided test still reports one direction.
    const char* const side = result.Side == TBeyondSide::Below ? "a larger negative"
                                                               : "a larger positive";
    lines.push_back(std::string(" Estimated percentage of control population with ") + side +
                    " discrepancy than the patient");
    // The three values are percentages already and are not scaled here.
    lines.push_back(" = " + f("%1.4Lf", result.Percent) + "% (" + level + " CI = " +
                    f("%1.4Lf", result.PercentLower) + "% to " + f("%1.4Lf", result.PercentUpper) +
                    "%)");
}
