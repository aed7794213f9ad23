/*
 * Streams the rows as one JSON array: Begin keeps the column names and opens the bracket, Row puts
 * the separator before its object, and End closes the array, so they must be called in that order.
 */
#include "batch_driver/batch_json.h"

#include <nlohmann/json.hpp>

#include "catalogue/result_json.h"

void TJsonBatchOutput::Begin(const TBatchLayout& layout) {
    names_ = layout.Names;
    out_ << '[';
}

void TJsonBatchOutput::Row(const TBatchCase& row) {
    nlohmann::ordered_json object = row.Analysed ? ResultValuesJson(row.Outcome.Values)
                                                 : nlohmann::ordered_json::object();
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // Stops at the shorter of names and fields, so surplus ones are dropped.
    for (std::size_t column = 0; column < names_.size() && column < row.Fields.size(); ++column)
        fields[names_[column]] = row.Fields[column];
    object["Line"] = row.Line;
    object["Fields"] = std::move(fields);
    object["Error"] = row.Analysed ? nlohmann::ordered_json(nullptr)
                                   : nlohmann::ordered_json(OneLineMessage(row.Error));
    // Invalid UTF-8 is replaced, since dump would otherwise throw.
    out_ << (first_ ? "\n" : ",\n")
         << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    first_ = false;
}

void TJsonBatchOutput::End() {
    out_ << (first_ ? "]\n" : "\n]\n");
    out_.flush();
}
