// The catalogue of analyses: each analysis the program offers, described once
// for every front-end. An entry names the analysis, its input fields (caption,
// what each accepts, its check and message), its options (choices with a
// default, or a number with its range), which fields raw control data replaces,
// and one generic way to run it. The command line's subcommands, the desktop
// program's analysis forms and the web page are all generated from this list,
// so none of them needs code of its own for an analysis.
//
// A new analysis is a typed core function (analysis/) plus one entry: a
// function returning its TAnalysisEntry (catalogue/NAME_entry.cpp), declared
// in catalogue_entries.h and appended in AnalysisCatalogue(), with, when it
// draws one, its picture's data (Picture, picture_data.h). Front-ends then
// offer it, and draw its picture, with no code of their own.
//
// A refusal comes back as a value (the key refused and the message); progress,
// warnings and cancellation travel in the run's TRunContext.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/shared/csv_format.h"
#include "analysis/shared/run_context.h"
#include "picture_data.h"
#include "result_value.h"

// The check applied to a field's number after ReadNumberText has read it.
enum class TFieldCheck {
    AnyNumber,   // any number
    PositiveSd,  // CheckPositiveSD: > 0
    Correlation, // CheckCorrelation: -1 < r < 1
    SampleSize,  // CheckSampleSize: a whole number greater than 2
};

struct TCatalogueField {
    std::string Key;     // the record's name for the value, e.g. "ControlMean"
    std::string Caption; // the label on a form, also quoted in check messages
    std::string Accepts; // what the field accepts, in words
    TFieldCheck Check = TFieldCheck::AnyNumber;
    std::string Usage;         // the command line's name for the value, e.g. "MEAN"
    bool FromControls = false; // replaced by the summaries of raw control data
};

enum class TOptionKind {
    Choice,  // one of Choices
    Flag,    // on or off ("true" / "false"); default off
    Number,  // a real number within (Minimum, Maximum), ends excluded
    Integer, // a whole number within [Minimum, Maximum]
};

struct TOptionChoice {
    std::string Value;   // as typed on the command line, e.g. "two-sided"
    std::string Caption; // as shown on a form
};

// An option applies only while another option has a given value (e.g. the
// iterations only while the Bayesian test is chosen), or, with Negate, while
// it has any other value (e.g. the simulation's runs while the test is not
// the one with a closed form). Key empty: always.
struct TOptionCondition {
    std::string Key;
    std::string Value;
    bool Negate = false;
};

// What an option is to the doors beyond its kind: the prior of the Bayesian
// difference test (the command line also takes its old flag spelling, a form
// names it as "the ... prior"), the random generator's seed, or the number of
// threads (the command line's -j).
enum class TOptionRole {
    Plain,
    Prior,
    Seed,
    Threads,
};

struct TCatalogueOption {
    std::string Key;     // the command line's option word without "--", e.g. "level"
    std::string Caption; // as shown on a form
    std::string Help;    // one sentence for --help and a form's tooltip
    TOptionKind Kind = TOptionKind::Choice;
    std::vector<TOptionChoice> Choices; // Choice
    std::string Default;                // as text: a choice's Value, "false", "0.95" ...
    double Minimum = 0;                 // Number, Integer
    double Maximum = 0;
    std::string ValueName;                  // the command line's placeholder, e.g. "L"
    std::vector<TOptionCondition> OnlyWhen; // all must hold
    TOptionRole Role = TOptionRole::Plain;
    // What the option left empty means, in words, shown in a form's empty
    // field, e.g. "default 100000" or "none: the fixed start"; empty: "none".
    std::string Unset;
};

// A repeatable group of fields, e.g. a covariate: its control mean and SD
// and the patient's value. A request holds the group's instances in order.
struct TCatalogueGroup {
    std::string Key;     // e.g. "covariate" (the command line's option word)
    std::string Caption; // e.g. "Covariate"
    std::string Help;    // one sentence for --help and a form's tooltip
    std::vector<TCatalogueField> Fields; // one instance's fields, in the order typed
    int MinimumCount = 0;
    int MaximumCount = 0;
};

// A square matrix given as CSV text (typed on a form or read from a file),
// e.g. the controls' correlations of the tasks and the covariates. Its order
// follows from the entry (the tasks plus the instances of a group).
struct TCatalogueMatrix {
    std::string Key;     // e.g. "correlations" (the command line's option word)
    std::string Caption; // e.g. "Correlation matrix"
    std::string Help;
    bool Required = false; // else only when a group has instances
    // The order is the text's own (a battery's tests) rather than the tasks
    // plus the group's instances.
    bool OrderFromText = false;
    // The CSV text of the file that the entry's Example names after the
    // matrix's option word, so that the example can be run as it stands.
    std::string ExampleText;
    // Not a matrix but a table of the entry's own columns (a study's grid of
    // conditions): its text goes to the entry as it stands (TableTexts),
    // which reads and checks it.
    bool Table = false;
};

class TControlsMemo; // controls_memo.h

// The summaries of raw control data use one task column (a single-task
// analysis: --task) or two (--tasks X Y), or none (no raw data).
struct TAnalysisEntry;

// A request to run an analysis: the fields' texts as typed and the options'
// values as text, by key; missing options take their defaults. With raw
// control data, the fields marked FromControls are left out and the summaries
// of ControlsCsv's ControlColumns take their place.
struct TAnalysisRequest {
    std::map<std::string, std::string> FieldTexts;
    std::map<std::string, std::string> OptionTexts;
    // Each group's instances in order, each a map of field key to text.
    std::map<std::string, std::vector<std::map<std::string, std::string>>> GroupTexts;
    std::map<std::string, std::string> MatrixTexts; // CSV text by matrix key
    std::map<std::string, std::string> MatrixNames; // the file's name, for messages
    bool UseControls = false;
    std::string ControlsCsv;                 // the file's text
    // The file as a stream instead of ControlsCsv (the command line reads it
    // so, and the file may be large); read from its current position.
    std::shared_ptr<std::istream> ControlsStream;
    // The file's text shared by many requests, with its summaries made once
    // (a batch's rows), instead of ControlsCsv and ControlsStream.
    std::shared_ptr<TControlsMemo> ControlsMemo;
    std::string ControlsName;                // the file's name, for the report
    std::vector<std::string> ControlColumns; // ControlColumnCount names
    char DecimalSeparator = '.';             // of the report's numbers
    // The notes typed with the case (the worksheet's), one text per line, for
    // an entry whose report prints them (the dissociation's); empty: none.
    std::vector<std::string> NotesLines;
    // The separator and decimal mark of the table files (the controls, the
    // matrices, the grid): detected from each file, or given (--delimiter,
    // --decimal).
    TCsvFormat TableFormat;
};

// The checked request that an entry's Run receives: every field's value
// (typed or from the summaries) and text, every option's value.
struct TCheckedRequest {
    std::map<std::string, double> Values;
    std::map<std::string, std::string> Texts;   // as typed, or formatted summaries
    std::map<std::string, std::string> Options; // every option, checked
    std::map<std::string, std::vector<std::map<std::string, double>>> Groups;
    std::map<std::string, std::vector<std::vector<double>>> Matrices; // row by row
    // Each group's instances' names for the report: the matrix's header, the
    // controls file's columns, or "covariate 1" ...
    std::map<std::string, std::vector<std::string>> GroupNames;
    // Where each matrix came from: the file's name, or the controls file's
    // summaries ("" then).
    std::map<std::string, std::string> MatrixNames;
    // The text of each matrix that is a table (TCatalogueMatrix::Table), by key.
    std::map<std::string, std::string> TableTexts;
    bool FromControls = false;
    std::string ControlsName;
    std::vector<std::string> ControlColumns;
    std::int32_t ControlRowsLeftOut = 0;
    bool ControlsReadAsWindows1252 = false; // the controls file was not UTF-8
    char DecimalSeparator = '.';
    std::vector<std::string> NotesLines; // the request's notes
    TCsvFormat TableFormat; // as the request gave it
};

enum class TOutcomeStatus {
    Done = 0,
    AnalysisError = 1, // the analysis raised an error; Message says why
    BadInput = 2,      // a field, option or the control data was refused
    Cancelled = 3,     // the caller asked the run to stop; no results
};

struct TAnalysisOutcome {
    TOutcomeStatus Status = TOutcomeStatus::Done;
    std::string Message; // AnalysisError and BadInput: the message
    // AnalysisError, and BadInput that the analysis itself raised (rather
    // than a check of a field): the error's own message as the analysis
    // raised it, without the line before it that names the analysis and its
    // values (the worksheet shows it so, in its error box).
    std::string RaisedMessage;
    std::string BadKey;  // BadInput: the field or option key refused ("controls" for the file)
    std::vector<std::string> ReportLines; // Done: the report
    std::vector<TResultValue> Values;     // Done: the results, in order
    // Done, for an entry with TableRows: the results as a table, the column
    // names first, then one row of texts per TableRows.
    std::vector<std::vector<std::string>> Table;
};

enum class TRunSplit { None, Power, Study };

struct TAnalysisEntry {
    std::string Name;        // the command line's subcommand, e.g. "deficit"
    std::string Title;       // e.g. "Deficit on one task"
    std::string Description; // a paragraph for --help and a form's heading
    std::string Example;     // a command line after the program's name, e.g. "deficit 100 15 28 70"
    std::vector<TCatalogueField> Fields;   // in the order typed
    std::vector<TCatalogueOption> Options; // in the order shown
    std::vector<TCatalogueGroup> Groups;     // after the fields
    std::vector<TCatalogueMatrix> Matrices;
    int ControlColumnCount = 0;            // 0: no task column (see TakesControlData); 1 or 2
    // The report's lines as Run writes them, not broken at the report width
    // (see report_line_wrap.h): the worksheet's report, laid out line by line
    // as the worksheet prints it, every line of which fits the report view.
    bool KeepsReportLines = false;
    // How the entry's simulated runs may be split between processes (shards
    // of a job array, merged to the bytes of one run): not at all, as a power
    // simulation (counts of rejections; its search for the smallest n by
    // rounds), or as a study (each condition's tally).
    TRunSplit Split = TRunSplit::None;
    // What a row of the outcome's Table holds, e.g. "condition"; empty: the
    // entry gives no table (the command line offers --csv when it does).
    std::string TableRows;
    // Runs the analysis on a checked request, given the entry itself (for its
    // captions and options); fills ReportLines (RunAnalysis breaks the long
    // ones at the report width) and Values,
    // or raises EArgumentError / EMathError, or ERunCancelled when the context
    // asks it to stop.
    std::function<TAnalysisOutcome(const TAnalysisEntry&, const TCheckedRequest&, const TRunContext&)>
        Run;
    // The entry's picture: the data that picture/ draws (DrawPicture), from
    // a request and the results the entry's Run gave for it, as a front end
    // has them after the run or a case keeps them. Every number the picture
    // shows is computed here; no picture (std::monostate) when the results
    // lack what it needs. Raises nothing. Unset: the entry draws none.
    std::function<TPictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                               const std::vector<TResultValue>&)>
        Picture;
};

// Whether the entry takes raw control data: through task columns of its own
// (ControlColumnCount > 0), or through the columns its group instances name
// alone when a group has fields FromControls and the entry has no task
// column (a profile's tasks: --controls FILE --task-column COLUMN SCORE).
bool TakesControlData(const TAnalysisEntry& entry);

// Whether the entry reads a table file: raw control data, a matrix or a grid.
bool ReadsTableFiles(const TAnalysisEntry& entry);

// The two options of the table files' format that every door offers where a
// table file is read (the command line's --delimiter and --decimal): the
// field separator (auto, ",", ";") and the decimal mark (auto, ".", ","),
// auto detecting both as analysis/shared/csv_format.h describes.
TCatalogueOption TableDelimiterOption();
TCatalogueOption TableDecimalOption();

// The format named by the two options' values; false with a message for a
// value neither option takes.
bool TableFormatFromNames(const std::string& delimiter, const std::string& decimal,
                          TCsvFormat& format, std::string& error);

// Every analysis, the dissociation of the worksheet first.
const std::vector<TAnalysisEntry>& AnalysisCatalogue();

// The entry named name; nullptr when there is none.
const TAnalysisEntry* FindAnalysis(const std::string& name);

// The threads a parallel run takes when none are asked for: the CPUs the
// process may use (its affinity mask), at least 1.
int DefaultThreadCount();

// The result of a check: empty Message when the text is accepted.
struct TRefusal {
    std::string Key;
    std::string Message;
    bool Refused() const { return !Message.empty(); }
};

// Checks the request's fields in order (ReadNumberText, then the field's
// check), then its groups, matrices and options, then reads the control
// data; the first refusal ends the run with BadInput, its key and message.
// Then runs the entry with context and catches its errors (AnalysisError)
// and ERunCancelled (Cancelled). Never throws.
TAnalysisOutcome RunAnalysis(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                             const TRunContext& context = {});

// The entry's picture (TAnalysisEntry::Picture) of request and the results
// values its run gave, or none when the entry draws none.
TPictureData EntryPicture(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                          const std::vector<TResultValue>& values);
// Reads the request's control data as RunAnalysis would, without running
// the analysis: a refusal of the file (unreadable, a column missing, too few
// rows) before any run. Empty when the file gives the summaries.
TRefusal CheckControlData(const TAnalysisEntry& entry, const TAnalysisRequest& request);

// Checks one field's text as RunAnalysis does.
TRefusal CheckCatalogueField(const TCatalogueField& field, const std::string& text, double& value);

// Checks one option's text as RunAnalysis does.
TRefusal CheckCatalogueOption(const TCatalogueOption& option, const std::string& text);

// The program's version, e.g. "1.0.0".
const char* ProgramVersion();
