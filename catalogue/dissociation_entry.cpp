// The worksheet's analysis as a catalogue entry: the eight fields with the
// worksheet's captions and checks, the combined criteria as an option, run by
// RunCaseAnalysis and reported by WriteReport exactly as the worksheet does.
#include <cmath>
#include <cstdint>
#include <utility>

#include "analysis/classify_dissociation.h"
#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "catalogue_entries.h"
#include "dissociation_entry.h"
#include "entry_builders.h"
#include "entry_pictures.h"
#include "input_checks/field_checks.h"
#include "input_checks/worksheet_texts.h"

namespace {

// Runs the two-task dissociation analysis through a core supplied from outside and gives its
// results as the worksheet's report and as named values. Building the entry stores the core inside
// its Run function; a run then gathers the fields by position, converts them to case inputs, calls
// the core and formats what it returns. The "combined" flag is the one option: it selects the
// criteria handed to the core and decides whether the RSDT group is listed.
TResultValue DeficitGroup(const std::string& key, const TDeficitResult& deficit, long df) {
    return GroupValue(
        key, {
                 NumberValue("T", static_cast<double>(deficit.T)),
                 IntegerValue("Df", df),
                 NumberValue("PValue", static_cast<double>(deficit.POneTailed)),
                 NumberValue("Percent", static_cast<double>(deficit.PercentBelow)),
                 IntervalValue("PercentInterval", static_cast<double>(deficit.PercentLower),
                               static_cast<double>(deficit.PercentUpper)),
                 FlagValue("MeetsDeficit", deficit.MeetsDeficit),
             });
}

// The classification as the results name it: "strong", "classical" or "none".
const char* ClassificationWord(TDissociationClass classification) {
    switch (classification) {
    case dcStrong:
        return "strong";
    case dcClassical:
        return "classical";
    // Leaves for the final return, which therefore also serves a value that none of the cases
    // names.
    case dcNone:
        break;
    }
    return "none";
}

TAnalysisOutcome RunDissociation(const TAnalysisEntry& entry, const TCheckedRequest& request,
                                 const TRunContext& context, const TCaseAnalysisCore& core) {
    double values[InputsShown] = {};
    // Position carries the meaning here: the array follows the order of the entry's fields, which
    // must be the order CaseInputsFromFields expects. Reordering the fields would put a number
    // under the wrong input without any refusal.
    for (int field = 0; field < InputsShown; ++field) {
        values[field] = request.Values.at(entry.Fields[field].Key);
    }
    const bool combined = CheckedFlag(request, "combined");
    const TCaseInputs inputs = CaseInputsFromFields(values, combined ? coCombined : coBayesian);
    const TCaseResults results = core(inputs, context);

    TReportTexts texts;
    texts.ProgramTitle = ProgramTitle;
    texts.NotesCaption = NotesCaption;
    texts.NotesLines = request.NotesLines;
    for (int field = 0; field < InputsShown; ++field) {
        texts.FieldCaptions[field] = FieldCaptions[field];
        // The report shows the field's text from the request, not a number formatted anew, beside
        // the caption of the same position.
        texts.FieldTexts[field] = request.Texts.at(entry.Fields[field].Key);
    }
    TAnalysisOutcome outcome;
    WriteReport(inputs, results, texts, outcome.ReportLines, request.DecimalSeparator);
    // Appended after WriteReport has filled the lines, so the lines about the controls close the
    // report.
    for (const std::string& line : ControlsLines(request)) {
        outcome.ReportLines.push_back(line);
    }

    // One figure serves both deficit tests and the RSDT: a control sample of 20 gives 19 degrees
    // of freedom.
    const long df = static_cast<long>(inputs.ControlN) - 1;
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", "dissociation"));
    v.push_back(TextValue("Criteria", combined ? "combined" : "bayesian"));
    v.push_back(NumberValue("ZX", results.ZX));
    v.push_back(NumberValue("ZY", results.ZY));
    v.push_back(DeficitGroup("DeficitX", results.DeficitX, df));
    v.push_back(DeficitGroup("DeficitY", results.DeficitY, df));
    v.push_back(GroupValue(
        "Bsdt",
        {
            IntegerValue("Iterations", BsdtIterations),
            NumberValue("PValue", results.Bsdt.PValue),
            NumberValue("Percent", static_cast<double>(results.Bsdt.PercentEstimate)),
            IntervalValue("PercentInterval", results.Bsdt.PercentLower, results.Bsdt.PercentUpper),
        }));
    // The RSDT group appears under the combined criteria alone; a reader of the values cannot
    // count on it otherwise.
    if (combined) {
        v.push_back(GroupValue(
            "Rsdt", {
                        NumberValue("T", static_cast<double>(results.Rsdt.Psi)),
                        IntegerValue("Df", df),
                        NumberValue("PValue", static_cast<double>(results.Rsdt.PTwoTailed)),
                    }));
    }
    v.push_back(TextValue("Classification", ClassificationWord(results.Classification)));
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

TAnalysisEntry DissociationEntry() {
    // Picks the overload below, which does all the building, so the listed entry and one with
    // another core differ in nothing but the core.
    return DissociationEntry(RunCaseAnalysis);
}

TAnalysisEntry DissociationEntry(TCaseAnalysisCore core) {
    TAnalysisEntry entry;
    entry.Name = "dissociation";
    entry.Title = "Dissociation between two tasks";
    entry.Description =
        "The worksheet's analysis: tests one patient's scores on tasks X and Y against a control "
        "sample for a deficit on each task and for a difference between the standardized scores, "
        "and classifies the pattern as a strong or classical dissociation or neither.";
    // In field order: X has mean 100 and SD 15, Y has mean 50 and SD 10, then r 0.6, n 20 and the
    // scores 70 and 48. The patient stands at (70 - 100) / 15 = -2 on X and (48 - 50) / 10 = -0.2
    // on Y.
    entry.Example = "dissociation 100 15 50 10 0.6 20 70 48";
    entry.Fields = TwoTaskFields();
    TCatalogueOption combined;
    combined.Key = "combined";
    combined.Caption = "Apply the combined Bayesian / frequentist criteria";
    combined.Help = "Apply the combined Bayesian / frequentist criteria (default: Bayesian)";
    combined.Kind = TOptionKind::Flag;
    combined.Default = "false";
    entry.Options.push_back(combined);
    entry.ControlColumnCount = 2;
    entry.KeepsReportLines = true;
    // The core is moved into the function, which then owns it; a reference to the parameter would
    // dangle once this builder returns. Copies of the entry carry their own copy of the core.
    entry.Run = [core = std::move(core)](const TAnalysisEntry& entry,
                                         const TCheckedRequest& request,
                                         const TRunContext& context) {
        return RunDissociation(entry, request, context, core);
    };
    entry.Picture = DissociationPictureData;
    return entry;
}
