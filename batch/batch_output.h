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

// The words of the outputs (CSV, JSON) for the classification: "strong",
// "classical", "none"; and for the criteria: "bayesian", "combined" (the
// values of the Option column).
const char* ClassificationWord(TDissociationClass classification);
const char* CriteriaWord(TCriteriaOption option);

// Names of the result columns: "Criteria", then the results in the order of
// TCaseResults (nested ones as "DeficitX.T"), then "Df"; the keys of the
// JSON of a case.
const std::vector<std::string>& BatchResultColumns();

// The result columns of one analysed row, in the order of BatchResultColumns;
// the RSDT columns are empty under the Bayesian criteria.
std::vector<std::string> BatchResultFields(const TCaseInputs& inputs, const TCaseResults& results);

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
// stand in the file. A row with an error has no report, as a refused Compute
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
