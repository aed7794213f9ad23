#include "batch/batch_output.h"

#include <algorithm>
#include <charconv>

#include "analysis/report.h"
#include "input_checks/worksheet_texts.h"

namespace {

std::string Digits17(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, end.ptr);
}

void AddDeficit(std::vector<std::string>& fields, const TDeficitResult& deficit) {
    fields.push_back(FullPrecision(deficit.T));
    fields.push_back(FullPrecision(deficit.POneTailed));
    fields.push_back(FullPrecision(deficit.PercentBelow));
    fields.push_back(FullPrecision(deficit.PercentLower));
    fields.push_back(FullPrecision(deficit.PercentUpper));
    fields.push_back(deficit.MeetsDeficit ? "true" : "false");
}

} // namespace

std::string FullPrecision(double value) {
    return Digits17(value);
}

// Extended values are rounded to double, as in the JSON of a case.
std::string FullPrecision(long double value) {
    return Digits17(static_cast<double>(value));
}

const char* ClassificationWord(TDissociationClass classification) {
    switch (classification) {
    case dcStrong:
        return "strong";
    case dcClassical:
        return "classical";
    case dcNone:
        break;
    }
    return "none";
}

const char* CriteriaWord(TCriteriaOption option) {
    return option == coCombined ? "combined" : "bayesian";
}

const std::vector<std::string>& BatchResultColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names = {"Criteria", "ZX", "ZY"};
        for (const char* task : {"DeficitX", "DeficitY"})
            for (const char* field : {"T", "POneTailed", "PercentBelow", "PercentLower",
                                      "PercentUpper", "MeetsDeficit"})
                names.push_back(std::string(task) + "." + field);
        for (const char* field : {"PercentEstimate", "PValue", "PercentLower", "PercentUpper"})
            names.push_back(std::string("Bsdt.") + field);
        names.push_back("Rsdt.Psi");
        names.push_back("Rsdt.PTwoTailed");
        names.push_back("Classification");
        names.push_back("Df");
        return names;
    }();
    return columns;
}

std::vector<std::string> BatchResultFields(const TCaseInputs& inputs, const TCaseResults& results) {
    std::vector<std::string> fields;
    fields.reserve(BatchResultColumns().size());
    fields.push_back(CriteriaWord(inputs.Option));
    fields.push_back(FullPrecision(results.ZX));
    fields.push_back(FullPrecision(results.ZY));
    AddDeficit(fields, results.DeficitX);
    AddDeficit(fields, results.DeficitY);
    fields.push_back(FullPrecision(results.Bsdt.PercentEstimate));
    fields.push_back(FullPrecision(results.Bsdt.PValue));
    fields.push_back(FullPrecision(results.Bsdt.PercentLower));
    fields.push_back(FullPrecision(results.Bsdt.PercentUpper));
    if (inputs.Option == coCombined) {
        fields.push_back(FullPrecision(results.Rsdt.Psi));
        fields.push_back(FullPrecision(results.Rsdt.PTwoTailed));
    } else {
        fields.emplace_back();
        fields.emplace_back();
    }
    fields.push_back(ClassificationWord(results.Classification));
    fields.push_back(std::to_string(static_cast<long>(inputs.ControlN) - 1));
    return fields;
}

void TCsvBatchOutput::Begin(const TBatchLayout& layout) {
    std::vector<std::string> header = layout.Names;
    width_ = header.size();
    delimiter_ = layout.Delimiter;
    header.insert(header.end(), BatchResultColumns().begin(), BatchResultColumns().end());
    header.push_back("Error");
    out_ << CsvLine(header, delimiter_);
}

void TCsvBatchOutput::Row(const TBatchCase& row) {
    std::vector<std::string> fields = row.Fields;
    fields.resize(width_);
    if (row.Analysed) {
        const auto results = BatchResultFields(row.Inputs, row.Results);
        fields.insert(fields.end(), results.begin(), results.end());
    } else {
        fields.resize(fields.size() + BatchResultColumns().size());
    }
    fields.push_back(OneLineMessage(row.Error));
    out_ << CsvLine(fields, delimiter_);
}

void TCsvBatchOutput::End() {
    out_.flush();
}

void TReportBatchOutput::Begin(const TBatchLayout& layout) {
    id_column_ = layout.IdColumn;
}

void TReportBatchOutput::Row(const TBatchCase& row) {
    if (!row.Analysed)
        return;
    TReportTexts texts;
    texts.ProgramTitle = ProgramTitle;
    texts.NotesCaption = NotesCaption;
    for (int field = 0; field < 8; ++field) {
        texts.FieldCaptions[field] = FieldCaptions[field];
        texts.FieldTexts[field] = row.FieldTexts[field];
    }
    // WriteReport starts with the rule when the text already holds lines; one
    // line stands for the earlier reports, which are already written.
    std::vector<std::string> lines;
    if (any_report_)
        lines.emplace_back();
    const std::size_t first = lines.size();
    WriteReport(row.Inputs, row.Results, texts, lines);
    // Whose report it is: the row's Id and line, first after the rule.
    std::string whose = " CASE: ";
    if (id_column_ >= 0 && static_cast<std::size_t>(id_column_) < row.Fields.size()) {
        const std::string id = OneLineMessage(row.Fields[id_column_]);
        if (id.find_first_not_of(" \t") != std::string::npos)
            whose += "Id " + id + ", ";
    }
    whose += "line " + std::to_string(row.Line);
    lines.insert(lines.begin() + static_cast<long>(first + (any_report_ ? 1 : 0)), whose);
    for (std::size_t i = first; i < lines.size(); ++i)
        out_ << lines[i] << '\n';
    any_report_ = true;
}
