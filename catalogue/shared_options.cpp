// The options that several analyses share, and the helpers their entries use
// to read a checked request and describe its inputs.
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

#include "analysis/report.h"
#include "catalogue_entries.h"
#include "distrib/locale_free_number.h"

// The two help texts are used twice: "lower score" gives "less: lower score" in the help and "Less
// (lower score)" as a choice's caption. The choice keys are the texts CheckedAlternative later
// hands to AlternativeFromName, so a key changed here must also be known there.
TCatalogueOption AlternativeOption(TAlternative default_alternative, const std::string& less_help,
                                   const std::string& greater_help) {
    TCatalogueOption option;
    option.Key = "alternative";
    option.Caption = "Alternative hypothesis";
    option.Help = "less: " + less_help + "; greater: " + greater_help +
                  "; two-sided: either (twice the smaller tail)";
    option.Kind = TOptionKind::Choice;
    option.Choices = {{"less", "Less (" + less_help + ")"},
                      {"greater", "Greater (" + greater_help + ")"},
                      {"two-sided", "Two-sided"}};
    option.Default = AlternativeName(default_alternative);
    option.ValueName = "A";
    return option;
}

// The default is text, like any entered option, and becomes a number when CheckedNumber reads it;
// the bounds are numbers already. The help repeats both, so they change together.
TCatalogueOption LevelOption() {
    TCatalogueOption option;
    option.Key = "level";
    option.Caption = "Level of the intervals";
    option.Help = "Level of every interval, between 0.5 and 1 (default 0.95)";
    option.Kind = TOptionKind::Number;
    option.Default = "0.95";
    option.Minimum = 0.5;
    option.Maximum = 1;
    option.ValueName = "L";
    return option;
}

// True for an entry that takes control data or declares at least one matrix.
bool ReadsTableFiles(const TAnalysisEntry& entry) {
    return TakesControlData(entry) || !entry.Matrices.empty();
}

TCatalogueOption TableDelimiterOption() {
    TCatalogueOption option;
    option.Key = "delimiter";
    option.Caption = "Field separator of the table files";
    option.Help = "Field separator of the CSV files read: ',' or ';'; auto takes ';' when the "
                  "header holds a ';' and no ',' (or the decimal mark is ','), else ','";
    option.Kind = TOptionKind::Choice;
    option.Choices = {{"auto", "Detected"}, {",", "Comma"}, {";", "Semicolon"}};
    option.Default = "auto";
    option.ValueName = "auto|,|;";
    return option;
}

TCatalogueOption TableDecimalOption() {
    TCatalogueOption option;
    option.Key = "decimal";
    option.Caption = "Decimal mark of the table files";
    option.Help = "Decimal mark of the numbers in the CSV files read: '.' or ','; auto takes ',' "
                  "with the ';' separator, else '.'";
    option.Kind = TOptionKind::Choice;
    option.Choices = {{"auto", "Detected"}, {".", "Point"}, {",", "Comma"}};
    option.Default = "auto";
    option.ValueName = "auto|.|,";
    return option;
}

// Fills format step by step, so after a false return it may be half set: with ";" and an unknown
// decimal name, the delimiter has been dealt with before the decimal is refused. Use format only
// when the result is true; error is written only when it is false.
bool TableFormatFromNames(const std::string& delimiter, const std::string& decimal,
                          TCsvFormat& format, std::string& error) {
    if (!CsvDelimiterFromName(delimiter, format.Delimiter)) {
        error = "--delimiter takes auto, ',' or ';'; it was given \"" + delimiter + "\"";
        return false;
    }
    if (!CsvDecimalFromName(decimal, format.Decimal)) {
        error = "--decimal takes auto, '.' or ','; it was given \"" + decimal + "\"";
        return false;
    }
    // A comma is the only mark that both options offer, which is why the message can name it
    // outright. A delimiter of 0 is no character, so two fields that are both 0 do not count as a
    // clash.
    if (format.Delimiter != 0 && format.Delimiter == format.Decimal) {
        error = "--delimiter and --decimal are both ','; a file that separates its fields by "
                "commas writes its numbers with a point";
        return false;
    }
    return true;
}

// The default appears three times, in the help, in Default and in Unset, and the bounds appear in
// the help as well as in Minimum and Maximum. Change them together, or the texts will contradict
// the values used.
TCatalogueOption IterationsOption(std::vector<TOptionCondition> only_when) {
    TCatalogueOption option;
    option.Key = "iterations";
    option.Caption = "Monte Carlo iterations";
    option.Help = "Monte Carlo iterations of the Bayesian test, 1000 to 10000000 (default 100000)";
    option.Kind = TOptionKind::Integer;
    option.Default = "100000";
    option.Minimum = 1000;
    option.Maximum = 10000000;
    option.ValueName = "K";
    option.OnlyWhen = std::move(only_when);
    option.Unset = "default 100000";
    return option;
}

// The empty default reads as 0 through CheckedNumber, and since the minimum is 1, 0 can only mean
// that no seed was given. The maximum is the largest 32-bit unsigned value, so a seed within the
// bounds survives the cast to std::uint32_t. An entry may replace the help and the maximum
// afterwards, as the study does.
TCatalogueOption SeedOption(std::vector<TOptionCondition> only_when) {
    TCatalogueOption option;
    option.Key = "seed";
    option.Caption = "Seed";
    option.Help = "Start the random generator from stream S (a whole number from 1) instead of its "
                  "fixed start, to see the Monte Carlo error; the same seed gives the same digits";
    option.Kind = TOptionKind::Integer;
    option.Default = "";
    option.Minimum = 1;
    option.Maximum = 4294967295.0;
    option.ValueName = "S";
    option.OnlyWhen = std::move(only_when);
    option.Role = TOptionRole::Seed;
    option.Unset = "none: the fixed start";
    return option;
}

// The default is empty and not a number, so a caller tests the text before reading it:
// CheckedNumber would turn it into 0 threads. The study takes UsableCpus() in that case.
TCatalogueOption ThreadsOption(const std::string& help) {
    TCatalogueOption option;
    option.Key = "threads";
    option.Caption = "Worker threads";
    option.Help = help;
    option.Kind = TOptionKind::Integer;
    option.Default = "";
    option.Minimum = 1;
    option.Maximum = 1024;
    option.ValueName = "N";
    option.Role = TOptionRole::Threads;
    return option;
}

TCatalogueOption PriorOption(std::vector<TOptionCondition> only_when) {
    TCatalogueOption option;
    option.Key = "prior";
    option.Caption = "Prior";
    option.Help = "Prior of the Bayesian standardized difference test: calibrated (as current "
                  "practice recommends) or standard (the dissociation analysis's)";
    option.Kind = TOptionKind::Choice;
    option.Choices = {{"calibrated", "Calibrated"}, {"standard", "Standard"}};
    option.Default = "calibrated";
    option.ValueName = "PRIOR";
    option.OnlyWhen = std::move(only_when);
    option.Role = TOptionRole::Prior;
    return option;
}

// Looks the option up with find, so a request without a prior is accepted and gets Calibrated, as
// does any text other than "standard".
TDifferencePrior CheckedPrior(const TCheckedRequest& request) {
    const auto found = request.Options.find("prior");
    return found != request.Options.end() && found->second == "standard"
               ? TDifferencePrior::Standard
               : TDifferencePrior::Calibrated;
}

// Gives back the same keys that PriorOption offers and CheckedPrior compares, so a prior keeps its
// name from request to report.
const char* PriorName(TDifferencePrior prior) {
    return prior == TDifferencePrior::Calibrated ? "calibrated" : "standard";
}

// The option must be in the request, since at() throws for a missing key.
TAlternative CheckedAlternative(const TCheckedRequest& request) {
    TAlternative alternative = TAlternative::TwoSided;
    AlternativeFromName(request.Options.at("alternative"), alternative);
    return alternative;
}

// An option left empty gives 0, the same as an entered 0. Where the two must differ, look at the
// text in Options first. The key itself must exist, because at() throws otherwise.
double CheckedNumber(const TCheckedRequest& request, const std::string& key) {
    const std::string& text = request.Options.at(key);
    if (text.empty()) {
        return 0;
    }
    // Checked already; read to the nearest double (C locale), so that 0.95
    // is the double nearest 0.95.
    std::string digits;
    // Spaces are dropped wherever they stand, so "100 000" is read as 100000.
    for (char c : text) {
        if (c != ' ') { // the field parser ignores spaces
            digits += c;
        }
    }
    double value = 0;
    ReadCNumber(digits, value);
    return value;
}

// Only the exact text "true" sets the flag; "True", "1" or an empty text reads as false.
bool CheckedFlag(const TCheckedRequest& request, const std::string& key) {
    return request.Options.at(key) == "true";
}

namespace {

// The columns of the controls file the summaries come from: the entry's task
// columns or, for an entry without any (a profile), its group instances'.
std::vector<std::string> SummarizedColumns(const TCheckedRequest& request) {
    if (!request.ControlColumns.empty()) {
        return request.ControlColumns;
    }
    std::vector<std::string> columns;
    // The groups' names are joined in the order GroupNames is walked, with duplicates kept: groups
    // holding A, B and C, D give A, B, C, D. The group's key is not used.
    for (const auto& [key, names] : request.GroupNames) {
        columns.insert(columns.end(), names.begin(), names.end());
    }
    return columns;
}

} // namespace

std::string WindowsEncodingLine() {
    return " The file is not UTF-8 text: it was read as Windows-1252";
}

// Empty when the controls' statistics did not come from a file, so InputLines can append the
// result without asking first.
std::vector<std::string> ControlsLines(const TCheckedRequest& request) {
    std::vector<std::string> lines;
    if (request.FromControls) {
        const std::vector<std::string> named = SummarizedColumns(request);
        std::string columns;
        for (const std::string& column : named) {
            // Every name after the first gets " and " before it: three columns read "A and B and
            // C".
            columns += (columns.empty() ? "" : " and ") + column;
        }
        lines.push_back(" Control statistics from the raw scores in " + request.ControlsName +
                        ", column" + (named.size() > 1 ? "s " : " ") + columns + ";");
        // Written even when nothing was left out, as "0 rows"; only a count of 1 takes the
        // singular.
        lines.push_back(" " + std::to_string(request.ControlRowsLeftOut) + " row" +
                        (request.ControlRowsLeftOut == 1 ? "" : "s") +
                        " left out for a missing value");
        if (request.ControlsReadAsWindows1252) {
            lines.push_back(WindowsEncodingLine());
        }
    }
    return lines;
}

// Shows each field from Texts, while InputsValue takes the numbers from Values, so both maps need
// an entry for every field of the analysis.
std::vector<std::string> InputLines(const TAnalysisEntry& entry, const TCheckedRequest& request) {
    std::vector<std::string> lines;
    for (const TCatalogueField& field : entry.Fields) {
        lines.push_back(FormatInputLine(field.Caption, request.Texts.at(field.Key)));
    }
    for (const std::string& line : ControlsLines(request)) {
        lines.push_back(line);
    }
    return lines;
}

TResultValue InputsValue(const TAnalysisEntry& entry, const TCheckedRequest& request) {
    std::vector<TResultValue> members;
    for (const TCatalogueField& field : entry.Fields) {
        const double value = request.Values.at(field.Key);
        // A sample size is stored as a whole number, so JSON shows 12 as an integer; a fraction
        // would be cut off, 12.7 becoming 12. Other fields stay doubles.
        if (field.Check == TFieldCheck::SampleSize) {
            members.push_back(
                IntegerValue(field.Key, static_cast<std::int64_t>(std::trunc(value))));
        } else {
            members.push_back(NumberValue(field.Key, value));
        }
    }
    // The three members about the controls exist only for a request that used a controls file, so
    // a reader of the group must expect them to be absent.
    if (request.FromControls) {
        members.push_back(TextValue("ControlsFile", request.ControlsName));
        std::string columns;
        // The same columns as in ControlsLines, but joined by a bare comma: "A,B" here, "A and B"
        // in the report.
        for (const std::string& column : SummarizedColumns(request)) {
            columns += (columns.empty() ? "" : ",") + column;
        }
        members.push_back(TextValue("ControlColumns", columns));
        members.push_back(IntegerValue("RowsLeftOut", request.ControlRowsLeftOut));
    }
    return GroupValue("Inputs", std::move(members));
}
