// The tests of the difference between two tasks as a catalogue entry.
#include <cmath>
#include <cstdint>

#include "analysis/difference/difference_analysis.h"
#include "analysis/difference/difference_report.h"
#include "catalogue_entries.h"
#include "entry_builders.h"
#include "entry_pictures.h"

namespace {

// Runs one of three tests of the difference between a patient's scores on two tasks and describes
// them to the catalogue as one entry. The "test" option picks the test, and several other options
// apply only while it is "bsdt". The runner copies the checked request into the analysis inputs,
// runs the analysis, writes the report, then lists named values whose set depends on the test and
// on the flags the result carries. The picture reads those values by name, so a renamed value must
// be changed there too.
const char* TestName(const TDifferenceInputs& inputs) {
    switch (inputs.Test) {
    case TDifferenceTest::Udt:
        return "UDT";
    case TDifferenceTest::Rsdt:
        return "RSDT";
    case TDifferenceTest::Bsdt:
        // Leaves the switch for the return below it, so that the function ends in a return on
        // every path.
        break;
    }
    return "BSDT";
}

TAnalysisOutcome RunDifference(const TAnalysisEntry& entry, const TCheckedRequest& request,
                               const TRunContext& context) {
    TDifferenceInputs inputs;
    inputs.ControlMeanX = request.Values.at("ControlMeanX");
    inputs.ControlSdX = request.Values.at("ControlSdX");
    inputs.ControlMeanY = request.Values.at("ControlMeanY");
    inputs.ControlSdY = request.Values.at("ControlSdY");
    inputs.ControlCorrelation = request.Values.at("ControlCorrelation");
    // The count is cut to a whole number before the cast, as 20.9 to 20.
    inputs.ControlN = static_cast<std::int32_t>(std::trunc(request.Values.at("ControlN")));
    inputs.PatientX = request.Values.at("PatientX");
    inputs.PatientY = request.Values.at("PatientY");
    const std::string& test = request.Options.at("test");
    // Words other than "udt" and "rsdt" fall through to the Bayesian test. A choice added to the
    // entry's list therefore needs its own branch here, or it would run as BSDT without a refusal.
    inputs.Test = test == "udt"    ? TDifferenceTest::Udt
                  : test == "rsdt" ? TDifferenceTest::Rsdt
                                   : TDifferenceTest::Bsdt;
    inputs.Prior = CheckedPrior(request);
    // The option is phrased negatively and the input positively, so the flag is inverted: the
    // default "false" gives a standardized test.
    inputs.Standardized = !CheckedFlag(request, "unstandardized");
    inputs.Alternative = CheckedAlternative(request);
    inputs.Level = CheckedNumber(request, "level");
    inputs.Iterations = static_cast<std::int32_t>(CheckedNumber(request, "iterations"));
    inputs.Seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));

    const TDifferenceAnalysisResult result = RunDifferenceAnalysis(inputs, context);

    TAnalysisOutcome outcome;
    WriteDifferenceReport(inputs, result, InputLines(entry, request), outcome.ReportLines,
                          request.DecimalSeparator);
    const bool bayesian = inputs.Test == TDifferenceTest::Bsdt;
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", "difference"));
    v.push_back(TextValue("Test", TestName(inputs)));
    v.push_back(TextValue("Alternative", AlternativeName(inputs.Alternative)));
    v.push_back(NumberValue("Level", inputs.Level));
    if (bayesian) {
        v.push_back(TextValue("Prior", PriorName(inputs.Prior)));
        v.push_back(FlagValue("Standardized", inputs.Standardized));
        v.push_back(IntegerValue("Iterations", inputs.Iterations));
        if (inputs.Seed != 0) {
            v.push_back(IntegerValue("Seed", inputs.Seed));
        }
    } else {
        // Taken from the test and not from inputs.Standardized, which is true whenever the
        // unstandardized flag is off. For UDT, which compares raw differences, that would report
        // true; here UDT gives false and RSDT true.
        v.push_back(FlagValue("Standardized", inputs.Test == TDifferenceTest::Rsdt));
    }
    v.push_back(IntegerValue("Df", result.Df));
    // T is listed only when the result says it has one, so a reader of the values must allow for
    // its absence.
    if (result.HasT) {
        v.push_back(NumberValue("T", static_cast<double>(result.T)));
    }
    v.push_back(NumberValue("PValue", static_cast<double>(result.PValue)));
    v.push_back(NumberValue("ZX", static_cast<double>(result.ZX)));
    v.push_back(NumberValue("ZY", static_cast<double>(result.ZY)));
    v.push_back(NumberValue("ZDCC", static_cast<double>(result.ZDcc)));
    v.push_back(NumberValue("ZD", static_cast<double>(result.ZD)));
    // The interval, the percentage and its side stand or fall together. ZIntervalOn names which of
    // the two z values listed above the interval belongs to.
    if (result.HasInterval) {
        v.push_back(TextValue("ZIntervalOn", result.IntervalOnZD ? "ZD" : "ZDCC"));
        v.push_back(IntervalValue("ZInterval", static_cast<double>(result.ZLower),
                                  static_cast<double>(result.ZUpper)));
        v.push_back(
            TextValue("PercentSide", result.Side == TBeyondSide::Below ? "below" : "above"));
        v.push_back(NumberValue("Percent", static_cast<double>(result.Percent)));
        v.push_back(IntervalValue("PercentInterval", static_cast<double>(result.PercentLower),
                                  static_cast<double>(result.PercentUpper)));
        // Nested because the unwidened interval is a second version of the percentage interval and
        // would mean nothing without it.
        if (result.HasUnwidened) {
            v.push_back(IntervalValue("PercentIntervalUnwidened",
                                      static_cast<double>(result.PercentLowerUnwidened),
                                      static_cast<double>(result.PercentUpperUnwidened)));
        }
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

TAnalysisEntry DifferenceEntry() {
    TAnalysisEntry entry;
    entry.Name = "difference";
    entry.Title = "Difference between two tasks";
    entry.Description =
        "Is the difference between the patient's scores on tasks X and Y larger than the control "
        "population would produce? The unstandardized difference test (udt) compares raw "
        "differences (for tasks on the same scale); the revised standardized difference test "
        "(rsdt) and the Bayesian standardized difference test (bsdt) compare the difference "
        "between z scores. The Bayesian test takes the calibrated prior (the default) or the "
        "standard prior of the dissociation analysis.";
    // Both tasks have mean 0 and SD 1, so the scores are already z scores: X - Y is -3.857 -
    // (-1.875) = -1.982, with a control correlation of 0.68 and n 20.
    entry.Example = "difference 0 1 0 1 0.68 20 -3.857 -1.875";
    entry.Fields = TwoTaskFields();

    TCatalogueOption test;
    test.Key = "test";
    test.Caption = "Test";
    test.Help = "udt: unstandardized difference test; rsdt: revised standardized difference "
                "test; bsdt: Bayesian standardized difference test";
    test.Kind = TOptionKind::Choice;
    test.Choices = {{"udt", "Unstandardized difference test (UDT)"},
                    {"rsdt", "Revised standardized difference test (RSDT)"},
                    {"bsdt", "Bayesian standardized difference test (BSDT)"}};
    // The default must be one of the choices' keys. As it is also the word the conditions below
    // ask for, the Bayesian options apply when the test is left alone.
    test.Default = "bsdt";
    entry.Options.push_back(test);

    entry.Options.push_back(PriorOption({{"test", "bsdt"}}));

    TCatalogueOption unstandardized;
    unstandardized.Key = "unstandardized";
    unstandardized.Caption = "Unstandardized difference";
    unstandardized.Help = "The Bayesian test of the raw difference (X - mean X) - (Y - mean Y) "
                          "instead of the difference between z scores";
    unstandardized.Kind = TOptionKind::Flag;
    unstandardized.Default = "false";
    // UDT and RSDT fix by themselves whether the difference is standardized, so this flag has a
    // meaning for the Bayesian test alone.
    unstandardized.OnlyWhen = {{"test", "bsdt"}};
    entry.Options.push_back(unstandardized);

    // Two-sided is the default here, where the one-task deficit entry defaults to the lower side;
    // the two texts word the directions in terms of X - Y.
    entry.Options.push_back(AlternativeOption(TAlternative::TwoSided,
                                              "the patient's X - Y below the controls'",
                                              "the patient's X - Y above the controls'"));
    entry.Options.push_back(LevelOption());
    entry.Options.push_back(IterationsOption({{"test", "bsdt"}}));
    entry.Options.push_back(SeedOption({{"test", "bsdt"}}));
    // One column of raw control scores for task X and one for task Y.
    entry.ControlColumnCount = 2;
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunDifference(entry, request, context);
    };
    entry.Picture = DifferencePictureData;
    return entry;
}
