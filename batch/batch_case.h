// One row of a batch: which column holds which value, the row as a request of
// a catalogue entry (the dissociation's, unless the batch names another), and
// the outcome of running it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_csv.h"
#include "batch/batch_plan.h"
#include "catalogue/analysis_catalogue.h"

// Header names of the eight values, in worksheet field order: the keys of the
// dissociation entry's fields.
inline constexpr const char* BatchValueColumns[8] = {
    "ControlMeanX",       "ControlSdX", "ControlMeanY", "ControlSdY",
    "ControlCorrelation", "ControlN",   "PatientX",     "PatientY",
};
inline constexpr const char* BatchOptionColumn = "Option"; // "bayesian" or "combined"
inline constexpr const char* BatchIdColumn = "Id";

// The catalogue entry every row runs unless the batch names another.
inline constexpr const char* BatchAnalysis = "dissociation";

// Where the values sit in the file's rows.
struct TBatchLayout {
    std::vector<std::string> Names; // the header row as read
    int ValueColumn[8] = {};        // column of each value, in field order
    int OptionColumn = -1;          // -1 when the file has none
    int IdColumn = -1;
    char Delimiter = ','; // of the file's fields
    char Decimal = '.';   // of its numbers: ',' with the ';' separator, unless given
    // Another entry than the dissociation: what every row shares, and where
    // each column's text goes (a column with an empty Key goes nowhere).
    // ValueColumn and OptionColumn are then unused.
    std::shared_ptr<const TBatchPlan> Plan;
    std::vector<TBatchTarget> Targets;
    std::map<std::string, std::size_t> GroupCounts; // instances of each group
    // The dissociation's values given once rather than as columns (their
    // ValueColumn is -1), by column name.
    std::map<std::string, std::string> Given;
};

// Reads the header row of a file whose fields are separated by delimiter.
// Raises EBatchFileError (line of the header) when a value column is missing
// (saying so when the header looks separated by ';' but was read with ',') or
// a known column appears twice. With a plan, the columns are its entry's
// (see batch_plan.h); a value missing both as a column and from the plan's
// given values, or given both ways, is refused by name. A plan of the
// dissociation keeps the eight columns and the Option column, any of the
// eight values may be given once instead. check false reads
// the columns without these checks (a part file's header, checked when the
// part was written).
TBatchLayout ReadBatchLayout(const TCsvRecord& header, char delimiter = ',',
                             std::shared_ptr<const TBatchPlan> plan = nullptr, bool check = true);

// One row, from its record to its outcome.
struct TBatchCase {
    long Line = 0;                         // line of the input on which the row starts
    std::uint64_t EndOffset = 0;           // bytes of input up to the end of the row
    std::vector<std::string> Fields;       // the row's fields, one per header column
    std::string FieldTexts[8];             // the eight values as typed, field order
    const TAnalysisEntry* Entry = nullptr; // the entry the row runs (set by CheckBatchRow)
    // The plan of an entry other than the dissociation; its raw control data
    // join the row's request only while the row is analysed, so that the rows
    // waiting in a batch do not each hold a copy of the controls file.
    std::shared_ptr<const TBatchPlan> Plan;
    TAnalysisRequest Request;              // the entry's request (decimal commas as points)
    bool Analysed = false;                 // Outcome holds the report and the results
    TAnalysisOutcome Outcome;
    std::string Error;                 // why the row has no results; empty when Analysed
    std::vector<std::string> Warnings; // warnings of the analysis ("Too many steps")
    // An entry's field (other than the dissociation's) read with a decimal
    // comma: its key and its text as typed, which its report's input line
    // shows.
    std::vector<std::pair<std::string, std::string>> TypedTexts;
};

// Takes the row's fields and makes the request of the dissociation entry: the
// eight values by key and the Option column as the combined criteria (else
// combined_by_default). With a plan, the request is the plan's given part
// with the values given once and each column's text at its target. When the file is separated by
// ';', a decimal comma in a value is read as a decimal point (FieldTexts keep the value as typed).
// A row with more or fewer fields than the header gets an error; its fields
// are cut or padded to the header's width, and the error quotes any field
// beyond it. An Option that is neither "bayesian" nor "combined" gets an
// error unless a value is refused before it, as the fields come first.
void CheckBatchRow(const TBatchLayout& layout, TCsvRecord&& record, bool combined_by_default,
                   TBatchCase& row);

// Runs the row's request through the catalogue on the calling thread: the
// fields' checks in order (the first refusal's message goes to Error), then
// the analysis; an error of the analysis goes to Error and leaves Analysed
// false. Warnings of the run go to Warnings. The report's input lines quote
// the TypedTexts as typed.
void AnalyseBatchRow(TBatchCase& row);

// A message of the checks as one line: its line breaks ("\r") become single
// spaces.
std::string OneLineMessage(const std::string& message);
