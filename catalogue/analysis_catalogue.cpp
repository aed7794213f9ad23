// The catalogue's list and its generic run: checks in field order, then the
// options, then the control data, then the entry's own run.
#include "analysis_catalogue.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "analysis/case_too_extreme.h"
#include "analysis/negative_zero.h"
#include "analysis/shared/control_data.h"
#include "analysis/shared/parallel_runs.h"
#include "catalogue_entries.h"
#include "controls_memo.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/locale_free_number.h"
#include "group_checks.h"
#include "input_checks/input_checks.h"
#include "input_checks/number_text.h"
#include "input_checks/option_checks.h"
#include "report_line_wrap.h"
#include "tarvelin_version.h"

namespace {

// An outcome that ends the run without results: an error the analysis
// describes itself, or a cancelled run.
TAnalysisOutcome Ended(TOutcomeStatus status, const std::string& message) {
    TAnalysisOutcome outcome;
    outcome.Status = status;
    outcome.Message = message;
    if (status == TOutcomeStatus::AnalysisError) {
        outcome.RaisedMessage = message;
    }
    return outcome;
}

// An error of the numerical library that no check of the analysis foresaw (a
// floating-point fault, an argument outside a function's domain): its message
// speaks of the library's functions, so a first line in the user's terms goes
// before it, naming the analysis and every value typed for it.
TAnalysisOutcome LibraryFault(const TAnalysisEntry& entry, const TCheckedRequest& checked,
                              const std::string& library_message) {
    std::string values;
    for (const TCatalogueField& field : entry.Fields) {
        const auto text = checked.Texts.find(field.Key);
        if (text == checked.Texts.end()) {
            continue;
        }
        std::string caption = field.Caption;
        while (!caption.empty() && (caption.back() == ':' || caption.back() == ' ')) {
            caption.pop_back();
        }
        values += (values.empty() ? "" : "; ") + caption + " " + text->second;
    }
    TAnalysisOutcome outcome =
        Ended(TOutcomeStatus::AnalysisError,
              "The values are too extreme for the analysis \"" + entry.Title + "\"" +
                  (values.empty() ? std::string() : " (" + values + ")") + ".\n" + library_message);
    outcome.RaisedMessage = library_message;
    return outcome;
}

// Whether every condition of option holds for the checked options.
bool Applies(const TCatalogueOption& option, const std::map<std::string, std::string>& options) {
    // All conditions must hold, and an empty list applies without restriction. A key that is
    // absent counts as not equal, so it fails a plain condition and meets a negated one. With
    // Value "true" and Negate false, an option at "false" gives equal false, which matches Negate,
    // so the answer is false.
    for (const TOptionCondition& condition : option.OnlyWhen) {
        const auto found = options.find(condition.Key);
        const bool equal = found != options.end() && found->second == condition.Value;
        if (equal == condition.Negate) {
            return false;
        }
    }
    return true;
}

// The common form of a refused input. key names the field or option at fault, or is "controls" for
// the control data.
TAnalysisOutcome Refused(const std::string& key, const std::string& message) {
    TAnalysisOutcome outcome;
    outcome.Status = TOutcomeStatus::BadInput;
    outcome.BadKey = key;
    outcome.Message = message;
    return outcome;
}

// A summary of raw data as the report shows it: up to 7 significant digits.
std::string SummaryText(double value) {
    return WithoutNegativeZeroSign(FormatCNumber("%.7g", value));
}

// Which summary a field marked FromControls takes: by its check and its
// position among the fields of that check (first mean is column 1 ...).
bool SummaryValue(const TAnalysisEntry& entry, const TCatalogueField& field,
                  const TControlSummary& summary, double& value) {
    // Counts the fields before this one that also take a summary of the same kind. Fields typed by
    // hand are left out, so a patient's score between two control means does not shift the column:
    // the second control mean still finds one before it and takes Means[1].
    int same_check_before = 0;
    for (const TCatalogueField& other : entry.Fields) {
        // Compares addresses, so field must be an element of entry.Fields itself; a copy would
        // never match and the count would run over the whole list.
        if (&other == &field) {
            break;
        }
        if (other.FromControls && other.Check == field.Check) {
            ++same_check_before;
        }
    }
    const auto column = static_cast<std::size_t>(same_check_before);
    switch (field.Check) {
    case TFieldCheck::AnyNumber:
        if (column < summary.Means.size()) {
            value = summary.Means[column];
            return true;
        }
        return false;
    case TFieldCheck::PositiveSd:
        if (column < summary.Sds.size()) {
            value = summary.Sds[column];
            return true;
        }
        return false;
    case TFieldCheck::Correlation:
        // value is set even when there are fewer than two columns; the caller must go by the
        // returned bool.
        value = summary.Correlation;
        return summary.Columns.size() >= 2;
    case TFieldCheck::SampleSize:
        // One sample size serves all the columns, so the position among the fields plays no part.
        value = summary.N;
        return true;
    }
    return false;
}

TAnalysisOutcome RunChecked(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                            const TRunContext& context);

} // namespace

const char* ProgramVersion() {
    return TARVELIN_VERSION;
}

// An entry qualifies by columns of its own or by a group with a field filled from the controls.
// RunChecked refuses a request with UseControls for any other entry.
bool TakesControlData(const TAnalysisEntry& entry) {
    if (entry.ControlColumnCount > 0) {
        return true;
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        for (const TCatalogueField& field : group.Fields) {
            if (field.FromControls) {
                return true;
            }
        }
    }
    return false;
}

const std::vector<TAnalysisEntry>& AnalysisCatalogue() {
    static const std::vector<TAnalysisEntry> catalogue = [] {
        std::vector<TAnalysisEntry> entries;
        entries.push_back(DissociationEntry());
        entries.push_back(DeficitEntry());
        entries.push_back(DifferenceEntry());
        entries.push_back(DeficitCovariatesEntry());
        entries.push_back(DifferenceCovariatesEntry());
        entries.push_back(PowerDeficitEntry());
        entries.push_back(PowerDifferenceEntry());
        entries.push_back(RegressionEntry());
        entries.push_back(RegressionEquationEntry());
        entries.push_back(BatteryEntry());
        entries.push_back(ProfileEntry());
        entries.push_back(ProfileDistanceEntry());
        entries.push_back(PowerRegressionEntry());
        entries.push_back(PowerProfileEntry());
        entries.push_back(PowerProfileDistanceEntry());
        entries.push_back(StudyEntry());
        return entries;
    }();
    return catalogue;
}

int DefaultThreadCount() {
    return UsableCpus();
}

// The name must match exactly, including case; an unknown name gives a null pointer, which the
// caller has to test.
const TAnalysisEntry* FindAnalysis(const std::string& name) {
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        if (entry.Name == name) {
            return &entry;
        }
    }
    return nullptr;
}

namespace {

// The refusal of field's text, empty when it reads as a number that passes
// the field's check.
std::string FieldRefusal(const TCatalogueField& field, const std::string& text, double& value) {
    // value is left alone when the text is not a number, but it is set before the range checks, so
    // it can hold a refused number. Use it only when the returned message is empty.
    const TNumberText read = ReadNumberText(text, field.Caption);
    if (!read.Ok) {
        return read.Message;
    }
    value = read.Value;
    switch (field.Check) {
    case TFieldCheck::AnyNumber:
        return {};
    case TFieldCheck::PositiveSd:
        return CheckPositiveSD(field.Caption, value);
    case TFieldCheck::Correlation:
        return CheckCorrelation(field.Caption, value);
    case TFieldCheck::SampleSize:
        return CheckSampleSize(field.Caption, value);
    }
    return {};
}

// Judges the text by itself; whether the option applies given the others is decided in RunChecked.
// Number and Integer options are compared with their limits only once the text reads as a number.
std::string OptionRefusal(const TCatalogueOption& option, const std::string& text) {
    switch (option.Kind) {
    case TOptionKind::Choice: {
        std::vector<std::string> values;
        for (const TOptionChoice& choice : option.Choices) {
            values.push_back(choice.Value);
        }
        return CheckChoice(option.Caption, text, values);
    }
    case TOptionKind::Flag:
        return CheckChoice(option.Caption, text, {"false", "true"});
    case TOptionKind::Number: {
        const TNumberText read = ReadNumberText(text, option.Caption);
        return read.Ok ? CheckOpenRange(option.Caption, text, read.Value, option.Minimum,
                                        option.Maximum)
                       : read.Message;
    }
    case TOptionKind::Integer: {
        const TNumberText read = ReadNumberText(text, option.Caption);
        return read.Ok ? CheckWholeRange(option.Caption, text, read.Value, option.Minimum,
                                         option.Maximum)
                       : read.Message;
    }
    }
    return {};
}

} // namespace

// Uses the same FieldRefusal as RunChecked, so checking a single field gives the same message as
// running the analysis.
TRefusal CheckCatalogueField(const TCatalogueField& field, const std::string& text, double& value) {
    return {field.Key, FieldRefusal(field, text, value)};
}

// Does not look at OnlyWhen: an option accepted here can still be refused by RunAnalysis when the
// other options rule it out. An empty text is checked here even where a run would leave it unset.
TRefusal CheckCatalogueOption(const TCatalogueOption& option, const std::string& text) {
    return {option.Key, OptionRefusal(option, text)};
}

TAnalysisOutcome RunAnalysis(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                             const TRunContext& context) {
    return RunChecked(entry, request, context);
}

TPictureData EntryPicture(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                          const std::vector<TResultValue>& values) {
    return entry.Picture ? entry.Picture(entry, request, values) : TPictureData{};
}

namespace {

#if !TARVELIN_FP_FLAGS
// Walks the groups as well, since a non-finite number may sit at any level. Texts, whole numbers
// and flags cannot be non-finite and are passed over.
void RaiseForNonFiniteResults(const std::vector<TResultValue>& values) {
    for (const TResultValue& v : values) {
        if (v.Kind == TResultKind::Number) {
            Raise_fp_fault_in(v.Number);
        } else if (v.Kind == TResultKind::Interval) {
            Raise_fp_fault_in(v.Number, v.Upper);
        } else if (v.Kind == TResultKind::Group) {
            RaiseForNonFiniteResults(v.Members);
        }
    }
}
#endif

// The summaries of columns of the request's controls file; false with the
// refusal, which names the file for a fault of the file as a file.
bool ReadControls(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                  const std::vector<std::string>& columns, TControlSummary& summary,
                  std::string& refusal) {
    try {
        const std::size_t minimum = MinimumControlRows(entry, request);
        summary = request.ControlsMemo
                      ? request.ControlsMemo->Summary(columns, minimum, request.TableFormat)
                  : request.ControlsStream ? SummarizeControlData(*request.ControlsStream, columns,
                                                                  minimum, request.TableFormat)
                                           : SummarizeControlData(request.ControlsCsv, columns,
                                                                  minimum, request.TableFormat);
    } catch (const EControlFileUnreadable& e) {
        // A fault of the file as a file: its name tells which one.
        refusal = e.what();
        const std::string general = "The controls file";
        if (!request.ControlsName.empty() && refusal.rfind(general, 0) == 0) {
            refusal.replace(0, general.size(), general + " " + request.ControlsName);
        }
        return false;
    } catch (const EControlDataError& e) {
        refusal = e.what();
        return false;
    }
    return true;
}

// The typed fields, in order, checked into checked; the refusal of the
// first that does not pass.
std::optional<TAnalysisOutcome> CheckTypedFields(const TAnalysisEntry& entry,
                                                 const TAnalysisRequest& request,
                                                 bool from_controls, TCheckedRequest& checked) {
    for (const TCatalogueField& field : entry.Fields) {
        if (from_controls && field.FromControls) {
            continue;
        }
        const auto found = request.FieldTexts.find(field.Key);
        const std::string text = found == request.FieldTexts.end() ? "" : found->second;
        double value = 0;
        const std::string refusal = FieldRefusal(field, text, value);
        if (!refusal.empty()) {
            return Refused(field.Key, refusal);
        }
        checked.Values[field.Key] = value;
        checked.Texts[field.Key] = text;
    }
    return std::nullopt;
}

// The options, each checked into checked or refused where it does not
// belong.
std::optional<TAnalysisOutcome> CheckOptions(const TAnalysisEntry& entry,
                                             const TAnalysisRequest& request,
                                             TCheckedRequest& checked) {
    // The options, in order; a missing one takes its default. An option with
    // an empty default (the seed) may stay unset.
    for (const TCatalogueOption& option : entry.Options) {
        const auto found = request.OptionTexts.find(option.Key);
        const bool given = found != request.OptionTexts.end();
        const std::string text = given ? found->second : option.Default;
        if (!(text.empty() && option.Default.empty())) {
            const std::string refusal = OptionRefusal(option, text);
            if (!refusal.empty()) {
                return Refused(option.Key, refusal);
            }
        }
        checked.Options[option.Key] = text;
    }
    for (const auto& [key, text] : request.OptionTexts) {
        const TCatalogueOption* option = nullptr;
        for (const TCatalogueOption& candidate : entry.Options) {
            if (candidate.Key == key) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            const std::string message =
                "The " + entry.Name + " analysis has no option \"" + key + "\".";
            return Refused(key, message);
        }
        // An option set to something other than its default where it does
        // not apply would be silently ignored: refuse it instead.
        if (text != option->Default && !Applies(*option, checked.Options)) {
            std::string conditions;
            for (const TOptionCondition& condition : option->OnlyWhen) {
                std::string caption = condition.Key;
                bool flag = false;
                for (const TCatalogueOption& other : entry.Options) {
                    if (other.Key == condition.Key) {
                        caption = other.Caption;
                        flag = other.Kind == TOptionKind::Flag;
                    }
                }
                conditions += (conditions.empty() ? "" : " and ") + ("\"" + caption + "\" is ") +
                              (condition.Negate ? "not " : "") +
                              (flag ? (condition.Value == "true" ? "on" : "off") : condition.Value);
            }
            const std::string message =
                "The option \"" + option->Caption + "\" applies only when " + conditions + ".";
            return Refused(key, message);
        }
    }
    return std::nullopt;
}

// The control data's summaries in place of the fields they replace, into
// summary and checked.
std::optional<TAnalysisOutcome> CheckControlSummaries(const TAnalysisEntry& entry,
                                                      const TAnalysisRequest& request,
                                                      TControlSummary& summary,
                                                      TCheckedRequest& checked) {
    if (static_cast<int>(request.ControlColumns.size()) != entry.ControlColumnCount) {
        const std::string message = "The " + entry.Name + " analysis needs " +
                                    std::to_string(entry.ControlColumnCount) + " task column" +
                                    (entry.ControlColumnCount == 1 ? "" : "s") +
                                    " of the controls file.";
        return Refused("controls", message);
    }
    std::vector<std::string> columns = request.ControlColumns;
    for (const std::string& column : GroupControlColumns(entry, request)) {
        columns.push_back(column);
    }
    std::string refusal;
    if (!ReadControls(entry, request, columns, summary, refusal)) {
        return Refused("controls", refusal);
    }
    for (const TCatalogueField& field : entry.Fields) {
        if (!field.FromControls) {
            continue;
        }
        double value = 0;
        if (!SummaryValue(entry, field, summary, value)) {
            const std::string message =
                "The controls file gives no value for \"" + field.Caption + "\".";
            return Refused("controls", message);
        }
        checked.Values[field.Key] = value;
        checked.Texts[field.Key] = field.Check == TFieldCheck::SampleSize
                                       ? std::to_string(summary.N)
                                       : SummaryText(value);
    }
    checked.FromControls = true;
    checked.ControlsName = request.ControlsName;
    checked.ControlColumns = request.ControlColumns;
    checked.ControlRowsLeftOut = summary.RowsLeftOut;
    checked.ControlsReadAsWindows1252 = summary.ReadAsWindows1252;
    return std::nullopt;
}

// Runs the entry on the checked request: the outcome, or the fault or
// refusal the run raised as an outcome.
TAnalysisOutcome RunCheckedEntry(const TAnalysisEntry& entry, const TCheckedRequest& checked,
                                 const TRunContext& context) {
    try {
        TAnalysisOutcome outcome = entry.Run(entry, checked, context);
#if !TARVELIN_FP_FLAGS
        // Without fault flags (see fp_faults.h) a fault that the flags would
        // have ended the run with shows as a result that is not finite.
        RaiseForNonFiniteResults(outcome.Values);
#endif
        // Every front end shows the same lines: broken here, once, to the
        // report width.
        if (!entry.KeepsReportLines) {
            outcome.ReportLines = WrapReportLines(outcome.ReportLines);
        }
        return outcome;
    } catch (const EDomainError& e) {
        return LibraryFault(entry, checked, e.what());
    } catch (const EArgumentError& e) {
        // An analysis refusing a value in the user's terms (a matrix that is
        // not positive definite, a level out of range) refuses the input, as
        // the checks before it do: one rule, status 2 in every door.
        TAnalysisOutcome refused = Ended(TOutcomeStatus::BadInput, e.what());
        refused.RaisedMessage = e.what();
        return refused;
    } catch (const ECaseMathError& e) {
        return Ended(TOutcomeStatus::AnalysisError, e.what());
    } catch (const EMathError& e) {
        return LibraryFault(entry, checked, e.what());
    } catch (const ERunCancelled& e) {
        return Ended(TOutcomeStatus::Cancelled, e.what());
    }
}

TAnalysisOutcome RunChecked(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                            const TRunContext& context) {
    TCheckedRequest checked;
    checked.DecimalSeparator = request.DecimalSeparator;
    checked.NotesLines = request.NotesLines;
    checked.TableFormat = request.TableFormat;
    const bool from_controls = request.UseControls && TakesControlData(entry);
    if (request.UseControls && !from_controls) {
        const std::string message = "The " + entry.Name + " analysis takes no raw control data.";
        return Refused("controls", message);
    }

    if (std::optional<TAnalysisOutcome> refused =
            CheckTypedFields(entry, request, from_controls, checked))
        return std::move(*refused);
    if (std::optional<TAnalysisOutcome> refused = CheckOptions(entry, request, checked))
        return std::move(*refused);

    TControlSummary summary;
    if (from_controls) {
        if (std::optional<TAnalysisOutcome> refused =
                CheckControlSummaries(entry, request, summary, checked))
            return std::move(*refused);
    }
    const TRefusal groups =
        CheckGroupsAndMatrices(entry, request, from_controls ? &summary : nullptr, checked);
    if (groups.Refused()) {
        return Refused(groups.Key, groups.Message);
    }

    return RunCheckedEntry(entry, checked, context);
}

} // namespace

TRefusal CheckControlData(const TAnalysisEntry& entry, const TAnalysisRequest& request) {
    if (!request.UseControls || !TakesControlData(entry) ||
        static_cast<int>(request.ControlColumns.size()) != entry.ControlColumnCount) {
        return {};
    }
    std::vector<std::string> columns = request.ControlColumns;
    for (const std::string& column : GroupControlColumns(entry, request)) {
        columns.push_back(column);
    }
    TControlSummary summary;
    std::string refusal;
    if (!ReadControls(entry, request, columns, summary, refusal)) {
        return {"controls", refusal};
    }
    return {};
}
