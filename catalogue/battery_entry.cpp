// The base rates of abnormal scores on a battery as a catalogue entry. The
// battery's correlation matrix sets the number of tests (its order is the
// file's own); the cut-off is typed as a percentile, a z value or an integer
// score on a scale with its mean and SD; the patient's scores, when given,
// are one repeatable group instance per test, as z values or, with a cut-off
// score, on the same scale.
#include <cmath>
#include <cstdint>
#include <thread>

#include "analysis/battery/battery_analysis.h"
#include "analysis/battery/battery_report.h"
#include "analysis/shared/parallel_runs.h"
#include "catalogue_entries.h"
#include "entry_builders.h"
#include "entry_pictures.h"
#include "matrix_handling/matrix.h"
#include "plain_number.h"

namespace {

// Describes the battery analysis to the catalogue and carries it out when a checked request
// arrives. BatteryEntry declares the inputs under string keys and hands over RunBattery as the
// entry's action; RunBattery looks the inputs up by those same keys, so a key changed on one side
// must change on the other. A run brings the cut-off and the patient's scores to z, simulates,
// then gives the result twice: as report lines and as keyed values. CountValue gives the three
// kinds of count one common layout, so a change there reaches all three.
TResultValue CountValue(const char* key, const TCountRates& rates, bool has_patient) {
    std::vector<TResultValue> at_least;
    std::vector<TResultValue> errors;
    std::vector<TResultValue> binomial;
    // Index j stands for "j or more", and index 0 is skipped because zero or more holds for
    // everyone. An AtLeast of five elements gives the keys "1" to "4". StandardError and Binomial
    // are read with the same j, so they must be at least as long as AtLeast.
    for (std::size_t j = 1; j < rates.AtLeast.size(); ++j) {
        const std::string name = std::to_string(j);
        at_least.push_back(NumberValue(name, static_cast<double>(rates.AtLeast[j])));
        errors.push_back(NumberValue(name, static_cast<double>(rates.StandardError[j])));
        binomial.push_back(NumberValue(name, static_cast<double>(rates.Binomial[j])));
    }
    std::vector<TResultValue> members{GroupValue("AtLeast", std::move(at_least)),
                                      GroupValue("StandardError", std::move(errors)),
                                      GroupValue("Independent", std::move(binomial))};
    // Without a patient these two members are left out instead of being written as zero, so a
    // reader can tell "no patient" from a patient with no abnormal scores.
    if (has_patient) {
        members.push_back(IntegerValue("PatientCount", rates.PatientCount));
        members.push_back(NumberValue("PatientBaseRate", static_cast<double>(rates.PatientBaseRate)));
    }
    return GroupValue(key, std::move(members));
}

// Refuses bad input before any simulation starts. The lookups with at() throw on a missing key, so
// the request must hold an element for each option, matrix and group named here, even where the
// user left it empty.
TAnalysisOutcome RunBattery(const TAnalysisEntry& entry, const TCheckedRequest& request,
                            const TRunContext& context) {
    TBatteryInputs inputs;
    const std::string cut_as = request.Options.at("cut-as");
    const double cut = request.Values.at("Cut");
    const double scale_mean = CheckedNumber(request, "scale-mean");
    const double scale_sd = CheckedNumber(request, "scale-sd");
    if (cut_as == "percentile") {
        // Both ends are excluded because a normal distribution has no finite z at 0 or 100
        // percent. Written as a negated range, the test also refuses a cut-off that is not a
        // number, since both comparisons are then false.
        if (!(cut > 0 && cut < 100)) {
            return BadInput("Cut", "The cut-off percentile must lie between 0 and 100; it is " +
                                       request.Texts.at("Cut") + ".");
        }
        inputs.CutZ = PercentileCutZ(cut);
    } else if (cut_as == "score") {
        // A whole score counts as abnormal itself, so the boundary sits half a point above it.
        // With a cut-off of 4, mean 10 and SD 3 that is (4.5 - 10) / 3, about -1.83.
        inputs.CutZ = IntegerScoreCutZ(cut, scale_mean, scale_sd);
    } else {
        inputs.CutZ = cut;
    }
    // The rows are laid end to end in one vector: four tests give 16 values, with row i, column j
    // at i * 4 + j. The row order is also the order in which the patient's scores are matched to
    // tests.
    for (const std::vector<double>& row : request.Matrices.at("correlations")) {
        inputs.Correlations.insert(inputs.Correlations.end(), row.begin(), row.end());
    }
    inputs.TwoSidedDeviations = request.Options.at("deviations") == "two-sided";
    inputs.Repair = CheckedFlag(request, "repair");
    // The option's limits, 1000 to 1e9, keep this conversion from double exact and in range.
    inputs.Draws = static_cast<std::int64_t>(CheckedNumber(request, "draws"));
    inputs.Seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));
    // The result is the same for any number of threads.
    inputs.Threads = request.Options.at("threads").empty()
                         ? UsableCpus()
                         : static_cast<int>(CheckedNumber(request, "threads"));
    const auto& scores = request.Groups.at("score");
    const std::size_t k = request.Matrices.at("correlations").size();
    if (!scores.empty()) {
        // Scores are paired with tests by position alone, so one left out would shift those after
        // it onto the wrong tests. The count must therefore equal the matrix's rows exactly; no
        // scores at all is allowed and means a run without a patient.
        if (scores.size() != k) {
            return BadInput("score", "The patient needs one score per test of the battery: the "
                                     "matrix has " + std::to_string(k) + " tests, " +
                                     std::to_string(scores.size()) +
                                     (scores.size() == 1 ? " score was" : " scores were") +
                                     " given.");
        }
        inputs.HasPatient = true;
        for (const auto& score : scores) {
            const double value = score.at("Value");
            // No half point is added here, unlike for the cut-off. On a scale with mean 10 and SD
            // 3 a score of 4 becomes -2, below the -1.83 of a cut-off of 4, and so counts as
            // abnormal; a 5 becomes about -1.67 and does not. With a percentile or z cut-off the
            // scores are already z values.
            inputs.PatientZ.push_back(cut_as == "score" ? (value - scale_mean) / scale_sd : value);
        }
    }
    const TBatteryResult result = RunBatteryAnalysis(inputs, context);

    TAnalysisOutcome outcome;
    std::vector<std::string> input_lines;
    // The report repeats the cut-off as the user typed it, not the parsed number or its z.
    const std::string& typed = request.Texts.at("Cut");
    if (cut_as == "percentile") {
        input_lines.push_back(" A score is abnormal below the " + typed + "th percentile");
    } else if (cut_as == "score") {
        input_lines.push_back(" A score is abnormal at " + typed + " or less on a scale with mean " +
                              PlainNumber(scale_mean) + " and SD " + PlainNumber(scale_sd) +
                              " (whole scores: below " + typed + " + 0.5)");
    } else {
        input_lines.push_back(" A score is abnormal below z = " + typed);
    }
    input_lines.push_back(" Correlation matrix from " + request.MatrixNames.at("correlations"));
    if (inputs.HasPatient) {
        // The scores are listed as they were given, not as the converted PatientZ, so the label
        // "(z)" is dropped when they are on the scale.
        std::string line = std::string(" The patient's scores") +
                           (cut_as == "score" ? "" : " (z)") + ":";
        for (const auto& score : scores) {
            line += " " + PlainNumber(score.at("Value"));
        }
        input_lines.push_back(line);
    }
    WriteBatteryReport(inputs, result, input_lines, outcome.ReportLines, request.DecimalSeparator);

    // A reference, so each push below lands directly in the outcome that is returned.
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(IntegerValue("Tests", result.K));
    v.push_back(NumberValue("CutZ", inputs.CutZ));
    v.push_back(NumberValue("TailProbability", static_cast<double>(result.TailProbability)));
    v.push_back(TextValue("Deviations", inputs.TwoSidedDeviations ? "two-sided" : "one-sided"));
    // Draws and seed are recorded because the simulated rates depend on them; the number of
    // threads does not change the result.
    v.push_back(IntegerValue("Draws", inputs.Draws));
    v.push_back(IntegerValue("Seed", inputs.Seed));
    v.push_back(FlagValue("Repaired", result.Repaired));
    v.push_back(NumberValue("SmallestEigenvalue", static_cast<double>(result.SmallestEigenvalue)));
    v.push_back(CountValue("BelowCut", result.BelowCut, inputs.HasPatient));
    v.push_back(CountValue("Deviations", result.Deviations, inputs.HasPatient));
    v.push_back(CountValue("Pairs", result.Pairs, inputs.HasPatient));
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

TAnalysisEntry BatteryEntry() {
    TAnalysisEntry entry;
    entry.Name = "battery";
    entry.Title = "Abnormal scores on a battery";
    entry.Description =
        "How many abnormally low scores does a healthy person show on this battery of "
        "correlated tests? Base rates by Monte Carlo from the battery's correlation matrix: the "
        "percentage of healthy people with j or more scores below the cut-off, j or more "
        "deviations from their own mean and j or more pairwise differences beyond the criterion, "
        "beside the values that wrongly assume independent tests. The criteria follow the "
        "cut-off's tail probability p: a deviation counts beyond p/2 of its normal distribution "
        "on either side (one-sided: below p), a pairwise difference beyond p/2 on either side. "
        "With the patient's scores, the "
        "patient's counts and their base rates. The rates assume multivariate normal scores; "
        "validation studies found them too low for people of low general ability and too high "
        "for high ability.";
    // Four scores go with a matrix of four tests, and the closing 5 is read as a percentile
    // because that is the default kind of cut-off.
    entry.Example = "battery --score -2 --score -1.8 --score 0 --score 1 --correlations battery.csv 5";
    entry.Fields = {
        MakeField("Cut", "Cut-off:", "a percentile, a z value or a score (see --cut-as)",
                  TFieldCheck::AnyNumber, "CUT"),
    };
    entry.Options.push_back(MakeChoice(
        "cut-as", "The cut-off is", "How the cut-off is given",
        {{"percentile", "a percentile (5: the lowest 5%)"},
         {"z", "a z value (a score below it is abnormal)"},
         {"score", "a whole score on a scale: that score or less is abnormal"}},
        "percentile", "KIND"));
    // The mean and SD are tied to the "score" kind of cut-off, the one case in which RunBattery
    // uses them.
    entry.Options.push_back(MakeNumeric("scale-mean", "Scale's mean", "The scale's mean",
                                        TOptionKind::Number, "10", -1e9, 1e9, "MEAN",
                                        {{"cut-as", "score"}}));
    entry.Options.push_back(MakeNumeric("scale-sd", "Scale's SD", "The scale's standard deviation",
                                        TOptionKind::Number, "3", 0, 1e9, "SD",
                                        {{"cut-as", "score"}}));
    entry.Options.push_back(MakeChoice(
        "deviations", "Deviations from the person's mean",
        "Whether a deviation from the person's own mean counts on both sides or only below",
        {{"two-sided", "beyond the criterion on either side"},
         {"one-sided", "below the criterion"}},
        "two-sided", "SIDES"));
    // The draws set the precision of the rates. For a rate near 50% the standard error is about
    // 0.05 percentage points with the default million draws, but about 1.6 points with the minimum
    // of 1000.
    entry.Options.push_back(MakeNumeric("draws", "Draws", "The number of simulated healthy people",
                                        TOptionKind::Integer, "1000000", 1000, 1e9, "N", {}));
    entry.Options.push_back(SeedOption({}));
    entry.Options.push_back(ThreadsOption("Worker threads of the draws (default: the number of CPUs "
                                        "the program may use); the result is the same for any "
                                        "number"));
    TCatalogueOption repair;
    repair.Key = "repair";
    repair.Caption = "Repair the matrix";
    repair.Help = "Use the nearest positive-definite correlation matrix when the one given is not "
                  "(a warning in the report says so)";
    repair.Kind = TOptionKind::Flag;
    repair.Default = "false";
    entry.Options.push_back(repair);
    TCatalogueGroup score;
    score.Key = "score";
    score.Caption = "Score";
    score.Help = "The patient's score on the next test of the matrix (z, or on the scale with "
                 "--cut-as score); give one per test, or none";
    score.Fields = {
        MakeField("Value", "Patient's score:", "a number", TFieldCheck::AnyNumber, "SCORE"),
    };
    // Zero makes the patient optional. The maximum is just the largest matrix the program takes,
    // since the battery's size is unknown here; RunBattery checks the exact count.
    score.MinimumCount = 0;
    score.MaximumCount = MatrixCapacity;
    entry.Groups.push_back(score);
    TCatalogueMatrix matrix =
        CorrelationsMatrix("the battery's correlations, one row per test",
                           "1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n");
    // The matrix has no fallback: RunBattery takes both the correlations and the number of tests
    // from it.
    matrix.Required = true;
    matrix.OrderFromText = true;
    entry.Matrices.push_back(matrix);
    // The lambda captures nothing, and its own entry parameter hides the local one. The stored
    // function therefore holds no reference to the local entry, which ends when this function
    // returns.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunBattery(entry, request, context);
    };
    entry.Picture = BatteryPictureData;
    return entry;
}
