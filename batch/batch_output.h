// The batch's outputs in CSV and in report form. Each writes to a stream as
// the rows arrive and keeps nothing of earlier rows.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_engine.h"
#include "catalogue/result_value.h"

// A number at full double precision: 17 significant digits in fixed or
// scientific notation, whichever is shorter, with "." as decimal point whatever
// the locale.
std::string FullPrecision(double value);

// Names of the result columns: "Criteria", "ZX", "ZY", the deficit tests as
// "DeficitX.T" ..., the BSDT, the RSDT, "Classification", "Df". The CSV keeps
// these names; each is read from the dissociation entry's results (see
// BatchColumnSources).
const std::vector<std::string>& BatchResultColumns();

// Where a result column comes from in the dissociation entry's results: the
// group (empty for the top level), the key and, for an interval, which limit
// (0 lower, 1 upper; -1 for any other kind).
struct TBatchColumnSource {
    std::string Column;
    std::string Group;
    std::string Key;
    int Limit = -1;
};
const std::vector<TBatchColumnSource>& BatchColumnSources();

// The result columns of one analysed row, in the order of BatchResultColumns,
// from the results of its run; a result the run does not give (the RSDT under
// the Bayesian criteria) is empty.
std::vector<std::string> BatchResultFields(const std::vector<TResultValue>& values);

// CSV: the input columns as read, then the result columns, then "Error",
// separated as the input was (',' or ';'; the numbers always have a decimal
// point). A row with an error has empty result columns.
class TCsvBatchOutput : public TBatchOutput {
public:
    explicit TCsvBatchOutput(std::ostream& out) : out_(out) {}
    void Begin(const TBatchLayout& layout) override;
    void Row(const TBatchCase& row) override;
    void End() override;

private:
    std::ostream& out_;
    std::size_t width_ = 0;
    char delimiter_ = ',';
};

// The reports one after another, as repeated runs of Compute append them to
// the results window: the first without a rule, every later one after it.
// Each begins with a line that says whose it is (" CASE: Id P01, line 2", the
// Id when the file has that column); the INPUTS rows quote the values as they
// stand in the file (a decimal comma as typed). A row with an error has no report, as a refused Compute
// has none.
class TReportBatchOutput : public TBatchOutput {
public:
    explicit TReportBatchOutput(std::ostream& out) : out_(out) {}
    void Begin(const TBatchLayout& layout) override;
    void Row(const TBatchCase& row) override;
    void End() override {}

private:
    std::ostream& out_;
    int id_column_ = -1;
    bool any_report_ = false;
};
