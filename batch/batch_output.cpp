/*
 * Turns analysed rows into text, as CSV lines or as reports. The CSV path has two forms, chosen in
 * Begin by whether the layout has a plan: without one the columns come from the fixed table in
 * BatchColumnSources and the header is written at once; with one they are learnt from FlatResults
 * of the first analysed row, and refused rows wait in waiting_ until then. Both outputs expect
 * Begin first, then the rows in order, then End, which for CSV also writes a header still held
 * back.
 */
#include "batch/batch_output.h"

#include <algorithm>
#include <charconv>

namespace {

// The rule the results window draws between two reports (the report's own
// rule, which the catalogue leaves out of a single report).
const std::string ReportRule(96, '_');

// Seventeen significant digits are enough to read back the same double, so 0.1 becomes
// 0.10000000000000001 while 0.5 stays 0.5. The buffer of 64 characters holds the longest such text
// with its sign and exponent.
std::string Digits17(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, end.ptr);
}

// The value of source among values, as the CSV writes it; "" when the run
// gave none.
std::string SourceField(const std::vector<TResultValue>& values, const TBatchColumnSource& source) {
    const std::vector<TResultValue>* within = &values;
    if (!source.Group.empty()) {
        const TResultValue* group = FindResult(values, source.Group);
        if (group == nullptr)
            return "";
        within = &group->Members;
    }
    const TResultValue* value = FindResult(*within, source.Key);
    if (value == nullptr)
        return "";
    switch (value->Kind) {
    case TResultKind::Number:
        return Digits17(value->Number);
    case TResultKind::Integer:
        return std::to_string(value->Integer);
    case TResultKind::Text:
        return value->Text;
    case TResultKind::Flag:
        return value->Flag ? "true" : "false";
    case TResultKind::Interval:
        // An interval keeps its lower limit in Number and its upper one in Upper.
        return Digits17(source.Limit == 1 ? value->Upper : value->Number);
    case TResultKind::Group:
        break;
    }
    return "";
}

// The lines of the report with each value quoted as it stands in the file:
// the request read a decimal comma as a point, the INPUTS rows (" Caption= 0.5")
// show what was typed ("0,5").
void QuoteAsTyped(const TBatchCase& row, std::vector<std::string>& lines) {
    // Walks the eight values in field order and moves on only when a line matches. For 0.5 typed
    // as 0,5, a line ending in "= 0.5" loses its last three characters and gains the typed ones.
    int field = 0;
    for (std::string& line : lines) {
        // Stops before the results, where a figure equal to a value still sought would otherwise
        // be rewritten.
        if (field == 8 || line == " OUTPUTS:")
            return;
        const std::string& read = row.Request.FieldTexts.at(BatchValueColumns[field]);
        const std::string ending = "= " + read;
        if (line.size() > ending.size() && line.compare(0, 1, " ") == 0 &&
            line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
            line.resize(line.size() - read.size());
            line += row.FieldTexts[field];
            ++field;
        }
    }
}

std::string ValueText(const TResultValue& value) {
    switch (value.Kind) {
    case TResultKind::Number:
        return Digits17(value.Number);
    case TResultKind::Integer:
        return std::to_string(value.Integer);
    case TResultKind::Text:
        return value.Text;
    case TResultKind::Flag:
        return value.Flag ? "true" : "false";
    case TResultKind::Interval:
    case TResultKind::Group:
        break;
    }
    return "";
}

// Walks the tree depth first, carrying the path in prefix: PercentInterval inside group DeficitX
// gives DeficitX.PercentLower and DeficitX.PercentUpper. A key that does not end in Interval keeps
// its whole name before Lower and Upper.
void Flatten(const std::vector<TResultValue>& values, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& columns) {
    static const std::string interval = "Interval";
    for (const TResultValue& value : values) {
        const std::string name = prefix + value.Key;
        if (value.Kind == TResultKind::Group) {
            Flatten(value.Members, name + ".", columns);
        } else if (value.Kind == TResultKind::Interval) {
            std::string base = name;
            if (base.size() >= interval.size() &&
                base.compare(base.size() - interval.size(), interval.size(), interval) == 0)
                base.resize(base.size() - interval.size());
            columns.emplace_back(base + "Lower", Digits17(value.Number));
            columns.emplace_back(base + "Upper", Digits17(value.Upper));
        } else {
            columns.emplace_back(name, ValueText(value));
        }
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>>
FlatResults(const std::vector<TResultValue>& values) {
    std::vector<std::pair<std::string, std::string>> columns;
    std::vector<TResultValue> shown;
    // Filters the top level only; a member of a group with one of these keys would still get a
    // column.
    for (const TResultValue& value : values)
        if (value.Key != "Inputs" && value.Key != "Version")
            shown.push_back(value);
    Flatten(shown, "", columns);
    return columns;
}

std::string FullPrecision(double value) {
    return Digits17(value);
}

// Built once on first use. The order here is the order of the CSV columns, and the column names
// differ from the result keys in places: Rsdt.Psi reads T, and the single Df is taken from
// DeficitX.
const std::vector<TBatchColumnSource>& BatchColumnSources() {
    static const std::vector<TBatchColumnSource> sources = [] {
        std::vector<TBatchColumnSource> s = {
            {"Criteria", "", "Criteria"},
            {"ZX", "", "ZX"},
            {"ZY", "", "ZY"},
        };
        for (const char* task : {"DeficitX", "DeficitY"}) {
            const std::string t = task;
            s.push_back({t + ".T", t, "T"});
            s.push_back({t + ".POneTailed", t, "PValue"});
            s.push_back({t + ".PercentBelow", t, "Percent"});
            s.push_back({t + ".PercentLower", t, "PercentInterval", 0});
            s.push_back({t + ".PercentUpper", t, "PercentInterval", 1});
            s.push_back({t + ".MeetsDeficit", t, "MeetsDeficit"});
        }
        s.push_back({"Bsdt.PercentEstimate", "Bsdt", "Percent"});
        s.push_back({"Bsdt.PValue", "Bsdt", "PValue"});
        s.push_back({"Bsdt.PercentLower", "Bsdt", "PercentInterval", 0});
        s.push_back({"Bsdt.PercentUpper", "Bsdt", "PercentInterval", 1});
        s.push_back({"Rsdt.Psi", "Rsdt", "T"});
        s.push_back({"Rsdt.PTwoTailed", "Rsdt", "PValue"});
        s.push_back({"Classification", "", "Classification"});
        s.push_back({"Df", "DeficitX", "Df"});
        return s;
    }();
    return sources;
}

// Derived from the same table as BatchResultFields, so names and cells line up.
const std::vector<std::string>& BatchResultColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        for (const TBatchColumnSource& source : BatchColumnSources())
            names.push_back(source.Column);
        return names;
    }();
    return columns;
}

std::vector<std::string> BatchResultFields(const std::vector<TResultValue>& values) {
    std::vector<std::string> fields;
    fields.reserve(BatchColumnSources().size());
    for (const TBatchColumnSource& source : BatchColumnSources())
        fields.push_back(SourceField(values, source));
    return fields;
}

void TCsvBatchOutput::Begin(const TBatchLayout& layout) {
    names_ = layout.Names;
    width_ = names_.size();
    delimiter_ = layout.Delimiter;
    entry_ = layout.Plan != nullptr;
    if (!entry_) {
        results_ = BatchResultColumns();
        WriteHeader();
    }
}

void TCsvBatchOutput::WriteHeader() {
    std::vector<std::string> header = names_;
    header.insert(header.end(), results_.begin(), results_.end());
    header.push_back("Error");
    out_ << CsvLine(header, delimiter_);
    header_written_ = true;
}

void TCsvBatchOutput::WriteRow(std::vector<std::string> fields, const TBatchCase* row,
                               const std::string& error) {
    // Cut or padded to the number of input columns, so that the results after them stay under
    // their names.
    fields.resize(width_);
    // A row without results gets one empty cell per result column, which keeps its error text
    // under Error.
    if (row == nullptr) {
        fields.resize(fields.size() + results_.size());
    } else if (!entry_) {
        const auto results = BatchResultFields(row->Outcome.Values);
        fields.insert(fields.end(), results.begin(), results.end());
    } else {
        // Cells are filled by name, not position: a result missing from this row leaves its cell
        // empty, and one that the header lacks is dropped.
        std::vector<std::string> cells(results_.size());
        for (const auto& [column, text] : FlatResults(row->Outcome.Values)) {
            const auto at = std::find(results_.begin(), results_.end(), column);
            if (at != results_.end())
                cells[static_cast<std::size_t>(at - results_.begin())] = text;
        }
        fields.insert(fields.end(), cells.begin(), cells.end());
    }
    fields.push_back(OneLineMessage(error));
    out_ << CsvLine(fields, delimiter_);
}

void TCsvBatchOutput::Row(const TBatchCase& row) {
    // True only with a plan, since Begin writes the header otherwise.
    if (!header_written_) {
        if (!row.Analysed) {
            waiting_.emplace_back(row.Fields, row.Error);
            return;
        }
        // A result that repeats an input column (the patient's score) is
        // that column.
        for (const auto& column : FlatResults(row.Outcome.Values))
            if (std::find(names_.begin(), names_.end(), column.first) == names_.end())
                results_.push_back(column.first);
        // The header and the held rows go out before this row, which keeps the input order.
        WriteHeader();
        for (auto& [fields, error] : waiting_)
            WriteRow(std::move(fields), nullptr, error);
        waiting_.clear();
    }
    WriteRow(row.Fields, row.Analysed ? &row : nullptr, row.Error);
}

void TCsvBatchOutput::End() {
    // No row was analysed, so results_ is empty and the header is the input columns and Error;
    // this also gives an input without data rows its header.
    if (!header_written_) {
        WriteHeader();
        for (auto& [fields, error] : waiting_)
            WriteRow(std::move(fields), nullptr, error);
        waiting_.clear();
    }
    out_.flush();
}

void TReportBatchOutput::Begin(const TBatchLayout& layout) {
    id_column_ = layout.IdColumn;
    // QuoteAsTyped looks the eight values up by key and would throw for a request without them, so
    // a plan turns it off.
    quote_as_typed_ = layout.Plan == nullptr;
}

void TReportBatchOutput::Row(const TBatchCase& row) {
    if (!row.Analysed)
        return;
    std::vector<std::string> lines = row.Outcome.ReportLines;
    if (quote_as_typed_)
        QuoteAsTyped(row, lines);
    // Whose report it is: the row's Id and line, first (after the rule).
    std::string whose = " CASE: ";
    if (id_column_ >= 0 && static_cast<std::size_t>(id_column_) < row.Fields.size()) {
        const std::string id = OneLineMessage(row.Fields[id_column_]);
        if (id.find_first_not_of(" \t") != std::string::npos)
            whose += "Id " + id + ", ";
    }
    whose += "line " + std::to_string(row.Line);
    if (any_report_)
        out_ << ReportRule << '\n';
    out_ << whose << '\n';
    for (const std::string& line : lines)
        out_ << line << '\n';
    any_report_ = true;
}
