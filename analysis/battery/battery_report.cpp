// The report of the base rates of abnormal scores on a battery.
#include "analysis/battery/battery_report.h"

#include <algorithm>

#include "analysis/report_number.h"

namespace {

// Appends one count's table and, with a patient, a closing line. The rates are stored as
// proportions and are multiplied by 100 only here, for display.
void WriteCount(const char* heading, const TCountRates& rates, bool has_patient,
                char decimal_separator, std::vector<std::string>& lines) {
    const char sep = decimal_separator;
    auto f = [sep](const char* format, long double value) { return FormatFixed(format, value, sep); };
    lines.push_back("");
    lines.push_back(std::string(" ") + heading);
    lines.push_back("   j   % of healthy people with j or more (MC SE)   % if the tests were "
                    "independent");
    // Starts at 1 because a count of 0 or more is certain and would tell the reader nothing.
    for (std::size_t j = 1; j < rates.AtLeast.size(); ++j) {
        // Pads j to three characters so that the columns stay aligned for pair counts, which can
        // pass 100: twenty tests have 190 pairs.
        std::string row = "  " + std::string(j < 10 ? "  " : j < 100 ? " " : "") +
                          std::to_string(j) + "   " + f("%8.4Lf", 100 * rates.AtLeast[j]) + "% (" +
                          f("%1.4Lf", 100 * rates.StandardError[j]) + ")";
        // Fills the row to 51 characters so that the last column lines up; taking the larger size
        // keeps a longer row from being cut off.
        row.resize(std::max<std::size_t>(row.size(), 51), ' ');
        row += f("%8.4Lf", 100 * rates.Binomial[j]) + "%";
        // has_patient is tested first because PatientCount is -1 without a patient, and the cast
        // would turn that into a huge number.
        if (has_patient && static_cast<std::size_t>(rates.PatientCount) == j) {
            row += "   <- the patient";
        }
        lines.push_back(row);
    }
    // Needed besides the marker in the table: a patient with a count of 0 has no row there, and
    // this line then reports 0 with a base rate of 100%.
    if (has_patient) {
        lines.push_back("   The patient's count: " + std::to_string(rates.PatientCount) +
                        "; healthy people with as many or more: " +
                        f("%1.4Lf", 100 * rates.PatientBaseRate) + "%");
    }
}

} // namespace

// Lines are appended and existing ones kept. Pass the same inputs that produced the result: draws,
// seed and sidedness are read from inputs, the number of tests and the rates from result, and
// nothing here checks that they belong together.
void WriteBatteryReport(const TBatteryInputs& inputs, const TBatteryResult& result,
                        const std::vector<std::string>& input_lines,
                        std::vector<std::string>& lines, char decimal_separator) {
    const char sep = decimal_separator;
    auto f = [sep](const char* format, long double value) { return FormatFixed(format, value, sep); };
    lines.push_back("");
    lines.push_back(" HOW MANY ABNORMAL SCORES DOES A HEALTHY PERSON SHOW ON THIS BATTERY? (Monte "
                    "Carlo base rates from the tests' correlations)");
    lines.push_back("");
    lines.push_back(" INPUTS:");
    lines.push_back(" Tests: " + std::to_string(result.K) + "; draws: " +
                    std::to_string(inputs.Draws) + "; random generator: " +
                    (inputs.Seed == 0 ? std::string("fixed start")
                                      : "seed " + std::to_string(inputs.Seed)));
    lines.push_back("");
    for (const std::string& line : input_lines) {
        lines.push_back(line);
    }
    // The default cut prints as z < -1.64485 with 5.0000% below it.
    lines.push_back(" Cut-off: z < " + f("%1.5Lf", inputs.CutZ) + " (" +
                    f("%1.4Lf", 100 * result.TailProbability) + "% of a normal population below)");
    // The wording must follow the choice RunBatteryAnalysis makes for the criteria. For p = 5%, a
    // two-sided deviation counts beyond 2.5% on either side, a one-sided one in the lowest 5%.
    lines.push_back(std::string(" The criteria follow the cut-off's tail probability p: a deviation "
                                "from the person's own mean counts ") +
                    (inputs.TwoSidedDeviations ? "beyond p/2 on either side"
                                               : "below p") +
                    " of its normal distribution, a pairwise difference beyond p/2 on either "
                    "side.");
    // The eigenvalue shown belongs to the matrix as given, while the tables below come from the
    // repaired one.
    if (result.Repaired) {
        lines.push_back(" WARNING: the correlation matrix was not positive definite (smallest "
                        "eigenvalue " +
                        f("%1.6Lf", result.SmallestEigenvalue) +
                        "); the nearest positive-definite correlation matrix was used (largest "
                        "change of a correlation " +
                        f("%1.6Lf", result.LargestRepairChange) + ").");
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    WriteCount("Scores below the cut-off:", result.BelowCut, inputs.HasPatient, sep, lines);
    WriteCount(inputs.TwoSidedDeviations
                   ? "Deviations from the person's own mean beyond the criterion (two-sided):"
                   : "Deviations from the person's own mean below the criterion (one-sided):",
               result.Deviations, inputs.HasPatient, sep, lines);
    // This heading is fixed, unlike the one for deviations, because Count takes the absolute
    // difference of a pair whatever TwoSidedDeviations says.
    WriteCount("Pairwise differences beyond the criterion (two-sided):", result.Pairs,
               inputs.HasPatient, sep, lines);
    lines.push_back("");
    lines.push_back(" The base rates assume that the battery's scores are multivariate normal "
                    "with these correlations;");
    lines.push_back(" validation studies found them too low for people of low general ability "
                    "and too high for high ability.");
}
