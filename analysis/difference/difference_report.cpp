// The report of a test of the difference between two tasks.
#include "analysis/difference/difference_report.h"

#include "analysis/report_number.h"

namespace {

// Udt and Rsdt return straight from the switch, so inputs.Standardized has no effect on their
// headings. Only Bsdt breaks out of it and lets that flag choose between the two Bayesian
// wordings.
std::string Heading(const TDifferenceInputs& inputs) {
    switch (inputs.Test) {
    case TDifferenceTest::Udt:
        return " UNSTANDARDIZED DIFFERENCE TEST (UDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S "
               "SCORES ON X AND Y";
    case TDifferenceTest::Rsdt:
        return " REVISED STANDARDIZED DIFFERENCE TEST (RSDT) ON THE DIFFERENCE BETWEEN THE "
               "PATIENT'S STANDARDIZED SCORES ON X AND Y";
    case TDifferenceTest::Bsdt:
        break;
    }
    if (inputs.Standardized) {
        return " BAYESIAN STANDARDIZED DIFFERENCE TEST (BSDT) ON THE DIFFERENCE BETWEEN THE "
               "PATIENT'S STANDARDIZED SCORES ON X AND Y";
    }
    return " BAYESIAN UNSTANDARDIZED DIFFERENCE TEST ON THE DIFFERENCE BETWEEN THE PATIENT'S "
           "SCORES ON X AND Y";
}

} // namespace

// Formats results already computed and appends them, so whatever lines holds on entry stays in
// front. input_lines must be a different vector from lines, because the loop over it appends to
// lines and could invalidate its own iterators.
void WriteDifferenceReport(const TDifferenceInputs& inputs, const TDifferenceAnalysisResult& result,
                           const std::vector<std::string>& input_lines,
                           std::vector<std::string>& lines, char decimal_separator) {
    const char sep = decimal_separator;
    const std::string level = FormatLevelPercent(inputs.Level, sep) + "%";
    const bool bayesian = inputs.Test == TDifferenceTest::Bsdt;
    // Rsdt counts as standardized whatever inputs.Standardized says, Udt does not, and Bsdt
    // follows the flag. Heading makes the same choice, so a change to one must be made in the
    // other, or the heading will contradict the hypothesis and the conclusion.
    const bool standardized_measure =
        inputs.Test == TDifferenceTest::Rsdt || (bayesian && inputs.Standardized);
    const std::string measure = standardized_measure ? "standardized difference (zX - zY)"
                                                     : "difference (X - mean X) - (Y - mean Y)";
    lines.push_back("");
    lines.push_back(Heading(inputs));
    lines.push_back("");
    lines.push_back(" INPUTS:");
    switch (inputs.Alternative) {
    case TAlternative::Less:
        lines.push_back(" Alternative hypothesis: less (the patient's " + measure +
                        " is below the control population's)");
        break;
    case TAlternative::Greater:
        lines.push_back(" Alternative hypothesis: greater (the patient's " + measure +
                        " is above the control population's)");
        break;
    case TAlternative::TwoSided:
        lines.push_back(" Alternative hypothesis: two-sided (the patient's " + measure +
                        " differs from the control population's)");
        break;
    }
    lines.push_back(" Level of the intervals: " + level);
    // For Udt and Rsdt the prior, iterations and seed are left out, whatever the inputs hold.
    if (bayesian) {
        lines.push_back(
            std::string(" Prior: ") +
            (inputs.Prior == TDifferencePrior::Calibrated
                 ? "calibrated (inverse Wishart, n - 2 df, scale (n - 2)S/(n - 1), draws kept "
                   "with probability sqrt(1 - rho^2))"
                 : "standard (inverse Wishart, n df, scale S)"));
        // A seed of 0 stands for the generator's fixed start and is described in words; a seed of
        // 7 reads "seed 7".
        lines.push_back(" Monte Carlo iterations: " + std::to_string(inputs.Iterations) +
                        "; random generator: " +
                        (inputs.Seed == 0 ? std::string("fixed start")
                                          : "seed " + std::to_string(inputs.Seed)));
    }
    lines.push_back("");
    for (const std::string& line : input_lines) {
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    lines.push_back(" Individual's score on Test X expressed as z score = " +
                    FormatFixed("%1.3Lf", result.ZX, sep));
    lines.push_back(" Individual's score on Test Y expressed as z score = " +
                    FormatFixed("%1.3Lf", result.ZY, sep));
    // Built even when there is no interval; the two flags below decide whether and where it is
    // shown.
    const std::string interval = " (" + level +
                                 " CI = " + FormatFixed("%1.3Lf", result.ZLower, sep) + " to " +
                                 FormatFixed("%1.3Lf", result.ZUpper, sep) + ")";
    // At most one of these flags is true, so the interval follows one effect size at most. With
    // HasInterval true and IntervalOnZD false it is attached to ZDCC, and the ZD line gets an
    // empty string.
    const bool zdcc_interval = result.HasInterval && !result.IntervalOnZD;
    const bool zd_interval = result.HasInterval && result.IntervalOnZD;
    lines.push_back(" Standardized difference, ZDCC = (zX - zY) / sqrt(2 - 2r) = " +
                    FormatFixed("%1.3Lf", result.ZDcc, sep) + (zdcc_interval ? interval : ""));
    lines.push_back(" Unstandardized difference in SDs of the controls' differences, ZD = " +
                    FormatFixed("%1.3Lf", result.ZD, sep) + (zd_interval ? interval : ""));
    lines.push_back("");
    // HasT, not the kind of test, selects the form of the line, so T is printed only when the
    // result says it has one; df and p appear either way.
    if (result.HasT) {
        lines.push_back(std::string(" Significance test: ") +
                        (inputs.Test == TDifferenceTest::Rsdt ? "RSDT t" : "t") + " = " +
                        FormatFixed("%1.3Lf", result.T, sep) +
                        ", df = " + std::to_string(result.Df) + ", " + PLabel(inputs.Alternative) +
                        " = " + FormatFixed("%1.5Lf", result.PValue, sep));
    } else {
        lines.push_back(" Bayesian significance test: df = " + std::to_string(result.Df) + ", " +
                        PLabel(inputs.Alternative) + " = " +
                        FormatFixed("%1.5Lf", result.PValue, sep));
    }
    // One sentence spread over two lines: the first ends with the measure and the second goes on
    // with the side, so the two must stay adjacent.
    if (result.HasInterval) {
        const char* const side = result.Side == TBeyondSide::Below ? "below" : "above";
        lines.push_back(std::string(" Estimated percentage of control population (+") + level +
                        " CI) with a " + measure);
        lines.push_back(std::string(" ") + side +
                        " the patient's = " + FormatFixed("%1.4Lf", result.Percent, sep) + "% (" +
                        level + " CI = " + FormatFixed("%1.4Lf", result.PercentLower, sep) +
                        "% to " + FormatFixed("%1.4Lf", result.PercentUpper, sep) + "%)");
    }
    // The threshold is fixed at 0.05 and does not follow inputs.Level. The unrounded p is
    // compared, so 0.049999 is significant although five decimals show it as 0.05000, while a p
    // equal to the threshold is not significant.
    const bool significant = result.PValue < 0.05L;
    lines.push_back(std::string(" Conclusion: the difference between the patient's ") +
                    (standardized_measure ? "standardized scores" : "scores") + " on X and Y is " +
                    (significant ? "" : "not ") + "statistically significant (p " +
                    (significant ? "<" : ">=") + " 0.05)");
}
