// The batch's outputs in CSV and in report form. Each writes to a stream as
// the rows arrive and keeps nothing of earlier rows.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_engine.h"

// A number at full double precision: 17 significant digits in fixed or
// scientific notation, whichever is shorter, with "." as decimal point whatever
// the locale. Extended values are rounded to double first.
std::string FullPrecision(double value);
std::string FullPrecision(long double value);

// Names of the result columns, in the order of TCaseResults.
const std::vector<std::string>& BatchResultColumns();

// The result columns of one analysed row, in the order of BatchResultColumns;
// the RSDT columns are empty under the Bayesian criteria.
std::vector<std::string> BatchResultFields(const TCaseInputs& inputs, const TCaseResults& results);

// CSV: the input columns as read, then the result columns, then "Error".
// A row with an error has empty result columns.
class TCsvBatchOutput : public TBatchOutput {
public:
    explicit TCsvBatchOutput(std::ostream& out) : out_(out) {}
    void Begin(const TBatchLayout& layout) override;
    void Row(const TBatchCase& row) override;
    void End() override;

private:
    std::ostream& out_;
    std::size_t width_ = 0;
};

// The reports one after another, as repeated runs of Compute append them to
// the results window: the first without a rule, every later one after it. The
// INPUTS rows quote the values as they stand in the file. A row with an error
// has no report, as a refused Compute has none.
class TReportBatchOutput : public TBatchOutput {
public:
    explicit TReportBatchOutput(std::ostream& out) : out_(out) {}
    void Begin(const TBatchLayout&) override {}
    void Row(const TBatchCase& row) override;
    void End() override {}

private:
    std::ostream& out_;
    bool any_report_ = false;
};
