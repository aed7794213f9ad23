// The batch's outputs in CSV and in report form. Each writes to a stream as
// the rows arrive and keeps nothing of earlier rows.
#pragma once

#include <ostream>
#include <string>
#include <utility>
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

// The results of an entry other than the dissociation as CSV columns, in
// the order of the results: a number, whole number, text or yes/no under its
// key; an interval as two columns, its key with "Interval" (when it ends so)
// replaced by "Lower" and "Upper" ("PercentInterval": "PercentLower",
// "PercentUpper"); a group's members under "Group.Member", nested groups
// likewise. The "Inputs" group (the file's columns and the values given
// once) and "Version" are left out.
std::vector<std::pair<std::string, std::string>> FlatResults(const std::vector<TResultValue>& values);

// CSV: the input columns as read, then the result columns, then "Error",
// separated as the input was (',' or ';'; the numbers always have a decimal
// point). A row with an error has empty result columns.
//
// For an entry other than the dissociation the result columns are
// FlatResults of the first analysed row, but for those named as an input
// column is (the patient's score): every row of a batch shares the options,
// matrices and groups, so every row has the same results. The
// header waits for that row (the rows with errors before it wait with it); a
// batch without an analysed row has no result columns.
class TCsvBatchOutput : public TBatchOutput {
public:
    explicit TCsvBatchOutput(std::ostream& out) : out_(out) {}
    void Begin(const TBatchLayout& layout) override;
    void Row(const TBatchCase& row) override;
    void End() override;

private:
    void WriteHeader();
    void WriteRow(std::vector<std::string> fields, const TBatchCase* row, const std::string& error);

    std::ostream& out_;
    std::vector<std::string> names_; // of the input's columns
    std::size_t width_ = 0;
    char delimiter_ = ',';
    bool entry_ = false; // an entry other than the dissociation
    bool header_written_ = false;
    std::vector<std::string> results_; // the result columns (entry_)
    // Rows with errors before the first analysed row (entry_): fields, error.
    std::vector<std::pair<std::vector<std::string>, std::string>> waiting_;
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
    bool quote_as_typed_ = true; // the dissociation's eight values
};
