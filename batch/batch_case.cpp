#include "batch/batch_case.h"

#include <algorithm>
#include <exception>

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const TAnalysisEntry& BatchEntry() {
    static const TAnalysisEntry* const entry = FindAnalysis(BatchAnalysis);
    return *entry;
}

// The first field of the request that the entry's checks refuse, in field
// order; an empty refusal when every field is accepted.
TRefusal FirstRefusedField(const TAnalysisRequest& request) {
    for (const TCatalogueField& field : BatchEntry().Fields) {
        const auto found = request.FieldTexts.find(field.Key);
        double value = 0;
        TRefusal refusal =
            CheckCatalogueField(field, found == request.FieldTexts.end() ? "" : found->second, value);
        if (refusal.Refused())
            return refusal;
    }
    return {};
}

} // namespace

TBatchLayout ReadBatchLayout(const TCsvRecord& header, char delimiter) {
    TBatchLayout layout;
    layout.Names = header.Fields;
    layout.Delimiter = delimiter;
    for (int& column : layout.ValueColumn)
        column = -1;
    auto claim = [&](int& slot, int column) {
        if (slot >= 0)
            throw EBatchFileError(header.Line,
                                  "the column " + layout.Names[column] + " appears more than once");
        slot = column;
    };
    for (int column = 0; column < static_cast<int>(layout.Names.size()); ++column) {
        const std::string name = Trimmed(layout.Names[column]);
        for (int field = 0; field < 8; ++field)
            if (name == BatchValueColumns[field])
                claim(layout.ValueColumn[field], column);
        if (name == BatchOptionColumn)
            claim(layout.OptionColumn, column);
        if (name == BatchIdColumn)
            claim(layout.IdColumn, column);
    }
    std::string missing;
    for (int field = 0; field < 8; ++field)
        if (layout.ValueColumn[field] < 0)
            missing += (missing.empty() ? "" : ", ") + std::string(BatchValueColumns[field]);
    if (!missing.empty()) {
        std::string message = "the header lacks the column(s) " + missing;
        const bool semicolons =
            std::any_of(layout.Names.begin(), layout.Names.end(), [](const std::string& name) {
                return name.find(';') != std::string::npos;
            });
        if (delimiter != ';' && semicolons)
            message += "; the header holds ';': for a file separated by semicolons, use "
                       "--delimiter ';'";
        throw EBatchFileError(header.Line, message);
    }
    return layout;
}

void CheckBatchRow(const TBatchLayout& layout, TCsvRecord&& record, bool combined_by_default,
                   TBatchCase& row) {
    row.Line = record.Line;
    row.EndOffset = record.EndOffset;
    row.Fields = std::move(record.Fields);
    const std::size_t width = layout.Names.size();
    if (row.Fields.size() != width) {
        row.Error = "The row has " + std::to_string(row.Fields.size()) +
                    " fields where the header has " + std::to_string(width) + ".";
        if (row.Fields.size() > width) {
            // The outputs hold the header's columns; the rest is kept here.
            const std::vector<std::string> beyond(row.Fields.begin() + static_cast<long>(width),
                                                  row.Fields.end());
            std::string extra = CsvLine(beyond, layout.Delimiter);
            extra.pop_back();
            row.Error += " Beyond the header: " + extra;
        }
        row.Fields.resize(width);
        return;
    }
    TAnalysisRequest& request = row.Request;
    for (int field = 0; field < 8; ++field) {
        row.FieldTexts[field] = row.Fields[layout.ValueColumn[field]];
        // The spaces around a cell are the file's layout, not the number's.
        std::string text = Trimmed(row.FieldTexts[field]);
        if (layout.Delimiter == ';')
            std::replace(text.begin(), text.end(), ',', '.');
        request.FieldTexts[BatchValueColumns[field]] = std::move(text);
    }
    bool combined = combined_by_default;
    if (layout.OptionColumn >= 0) {
        const std::string option = Lowered(Trimmed(row.Fields[layout.OptionColumn]));
        if (option == "bayesian") {
            combined = false;
        } else if (option == "combined") {
            combined = true;
        } else if (!option.empty()) {
            // The values are checked first, as Compute reads the worksheet.
            const TRefusal refused = FirstRefusedField(request);
            row.Error = refused.Refused() ? refused.Message
                                          : "The option must be \"bayesian\" or \"combined\", "
                                            "not \"" +
                                                row.Fields[layout.OptionColumn] + "\".";
            return;
        }
    }
    request.OptionTexts["combined"] = combined ? "true" : "false";
}

void AnalyseBatchRow(TBatchCase& row) {
    if (!row.Error.empty())
        return;
    std::vector<std::string>& warnings = row.Warnings;
    const TRunContext context(
        {}, [&warnings](const std::string& text) { warnings.push_back(text); }, nullptr);
    try {
        row.Outcome = RunAnalysis(BatchEntry(), row.Request, context);
    } catch (const std::exception& e) {
        row.Error = e.what();
        return;
    } catch (...) {
        row.Error = "The analysis failed.";
        return;
    }
    if (row.Outcome.Status == TOutcomeStatus::Done) {
        row.Analysed = true;
    } else {
        row.Error = row.Outcome.Message.empty() ? "The analysis failed." : row.Outcome.Message;
    }
}

std::string OneLineMessage(const std::string& message) {
    std::string line;
    for (char c : message) {
        if (c == '\r' || c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
