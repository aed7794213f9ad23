/*
 * Streams a batch as one JSON array, so no more than one row's object is held at a time. Begin
 * opens the bracket, Row appends an object on a line of its own, and the text is valid JSON only
 * after End.
 */
#include "cli/batch_json.h"

#include <nlohmann/json.hpp>

#include "cli/case_json.h"

void TJsonBatchOutput::Begin(const TBatchLayout& layout) {
    names_ = layout.Names;
    out_ << '[';
}

void TJsonBatchOutput::Row(const TBatchCase& row) {
    nlohmann::json object =
        row.Analysed ? CaseResultsJson(row.Inputs, row.Results) : nlohmann::json::object();
    nlohmann::json fields = nlohmann::json::object();
    for (std::size_t column = 0; column < names_.size() && column < row.Fields.size(); ++column)
        fields[names_[column]] = row.Fields[column];
    object["Line"] = row.Line;
    object["Fields"] = std::move(fields);
    object["Error"] =
        row.Analysed ? nlohmann::json(nullptr) : nlohmann::json(OneLineMessage(row.Error));
    // Invalid UTF-8 in a field is written as U+FFFD; dump's default handler would throw partway
    // through the array.
    out_ << (first_ ? "\n" : ",\n")
         << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    first_ = false;
}

void TJsonBatchOutput::End() {
    out_ << (first_ ? "]\n" : "\n]\n");
    out_.flush();
}
