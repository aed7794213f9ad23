// The batch's output in JSON: an array with one object per row, in the order
// of the file, written as the rows arrive.
#pragma once

#include <ostream>

#include "batch/batch_engine.h"

// Each object is the object of "tarvelin-cli dissociation --json" for the
// row's case (the same serializer, ResultValuesJson), followed by "Line" (line
// of the file on which the row starts), "Fields" (the row's fields by column
// name, as typed) and "Error" (null, or why the row has no results, in which
// case the members of the case are absent).
class TJsonBatchOutput : public TBatchOutput {
public:
    explicit TJsonBatchOutput(std::ostream& out) : out_(out) {}
    void Begin(const TBatchLayout& layout) override;
    void Row(const TBatchCase& row) override;
    void End() override;

private:
    std::ostream& out_;
    std::vector<std::string> names_;
    bool first_ = true;
};
