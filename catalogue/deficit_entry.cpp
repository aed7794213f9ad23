// The test for a deficit on one task as a catalogue entry.
#include <cmath>
#include <cstdint>

#include "analysis/deficit/deficit_analysis.h"
#include "analysis/deficit/deficit_report.h"
#include "catalogue_entries.h"
#include "entry_builders.h"
#include "entry_pictures.h"

namespace {

// Turns a checked request into the single-task deficit test and its results, and describes that
// test to the catalogue. The entry built at the end carries the fields, options, runner and
// picture; its runner copies the checked values into the analysis inputs, runs the analysis, and
// writes the outcome twice, as report lines and as named values. The field and option keys must
// agree between the two halves, because the runner looks values up by the same strings the entry
// declares.
TAnalysisOutcome RunDeficit(const TAnalysisEntry& entry, const TCheckedRequest& request,
                            const TRunContext& context) {
    TDeficitInputs inputs;
    inputs.ControlMean = request.Values.at("ControlMean");
    inputs.ControlSd = request.Values.at("ControlSd");
    // The sample size arrives as a double like the other fields, so its fraction is dropped before
    // the integer cast: 28.9 would run as 28.
    inputs.ControlN = static_cast<std::int32_t>(std::trunc(request.Values.at("ControlN")));
    inputs.PatientScore = request.Values.at("PatientScore");
    inputs.Bayesian = CheckedFlag(request, "bayesian");
    inputs.Alternative = CheckedAlternative(request);
    inputs.Level = CheckedNumber(request, "level");
    inputs.Iterations = static_cast<std::int32_t>(CheckedNumber(request, "iterations"));
    inputs.Seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));

    const TDeficitAnalysisResult result = RunDeficitAnalysis(inputs, context);

    TAnalysisOutcome outcome;
    // The decimal separator goes to the report's text; the values below are handed over as plain
    // doubles.
    WriteDeficitReport(inputs, result, InputLines(entry, request), outcome.ReportLines,
                       request.DecimalSeparator);
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", "deficit"));
    v.push_back(TextValue("Test", inputs.Bayesian ? "BTD" : "TD"));
    v.push_back(TextValue("Alternative", AlternativeName(inputs.Alternative)));
    v.push_back(NumberValue("Level", inputs.Level));
    if (inputs.Bayesian) {
        v.push_back(TextValue("Prior", "1/variance"));
        v.push_back(IntegerValue("Iterations", inputs.Iterations));
        // A seed of 0 is left out of the results, so a listed Seed is always a nonzero one.
        if (inputs.Seed != 0) {
            v.push_back(IntegerValue("Seed", inputs.Seed));
        }
    }
    v.push_back(IntegerValue("Df", result.Df));
    if (result.HasT) {
        v.push_back(NumberValue("T", static_cast<double>(result.T)));
    }
    v.push_back(NumberValue("PValue", static_cast<double>(result.PValue)));
    v.push_back(NumberValue("Z", static_cast<double>(result.Z)));
    v.push_back(IntervalValue("ZInterval", static_cast<double>(result.ZLower),
                              static_cast<double>(result.ZUpper)));
    // Percent needs its side to be read: 3 with "below" and 3 with "above" describe opposite ends
    // of the control population.
    v.push_back(TextValue("PercentSide", result.Side == TBeyondSide::Below ? "below" : "above"));
    v.push_back(NumberValue("Percent", static_cast<double>(result.Percent)));
    v.push_back(IntervalValue("PercentInterval", static_cast<double>(result.PercentLower),
                              static_cast<double>(result.PercentUpper)));
    if (result.HasUnwidened) {
        v.push_back(IntervalValue("PercentIntervalUnwidened",
                                  static_cast<double>(result.PercentLowerUnwidened),
                                  static_cast<double>(result.PercentUpperUnwidened)));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

TAnalysisEntry DeficitEntry() {
    TAnalysisEntry entry;
    entry.Name = "deficit";
    entry.Title = "Deficit on one task";
    entry.Description =
        "Is the patient's score on one task below (or above) what the control population would "
        "produce? The frequentist test treats the patient as a sample of one (modified t test); "
        "the Bayesian test draws the control population's mean and standard deviation from their "
        "posterior. Both give the percentage of the control population beyond the patient with "
        "its interval.";
    // Read in the order of the fields below: mean 100, SD 15, n 28, score 70, which puts the
    // patient (70 - 100) / 15 = -2 control SDs from the mean.
    entry.Example = "deficit 100 15 28 70";
    // The final argument marks what raw control data can supply: mean, SD and n. The patient's
    // score is not among them and has to be given.
    entry.Fields = {
        MakeField("ControlMean", "Mean of the control sample:", "a number", TFieldCheck::AnyNumber,
              "MEAN", true),
        MakeField("ControlSd", "Standard deviation of the control sample:", "a number greater than 0",
              TFieldCheck::PositiveSd, "SD", true),
        MakeField("ControlN", "Sample size of the control sample:", "a whole number greater than 2",
              TFieldCheck::SampleSize, "N", true),
        MakeField("PatientScore", "Patient's score:", "a number", TFieldCheck::AnyNumber, "SCORE",
              false),
    };
    TCatalogueOption bayesian;
    bayesian.Key = "bayesian";
    bayesian.Caption = "Bayesian test";
    bayesian.Help = "Run the Bayesian test instead of the frequentist one";
    bayesian.Kind = TOptionKind::Flag;
    bayesian.Default = "false";
    entry.Options.push_back(bayesian);
    entry.Options.push_back(AlternativeOption(TAlternative::Less, "the patient below the controls",
                                              "the patient above the controls"));
    entry.Options.push_back(LevelOption());
    // The condition compares the option's text, so it must repeat the flag's key and the word
    // "true" exactly.
    entry.Options.push_back(IterationsOption({{"bayesian", "true"}}));
    entry.Options.push_back(SeedOption({{"bayesian", "true"}}));
    entry.ControlColumnCount = 1;
    // Nothing is captured: the parameter named entry hides the local one, so the function stays
    // valid after the local entry is gone.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunDeficit(entry, request, context);
    };
    entry.Picture = DeficitPictureData;
    return entry;
}
