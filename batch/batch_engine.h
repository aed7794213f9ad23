// The batch engine: reads a CSV file of cases row by row, analyses the rows on
// several threads and hands them to an output in input order.
//
// Memory stays flat however long the file: at most Window rows are in flight
// (read, being analysed, or finished and waiting for an earlier row), and each
// row is written and freed as soon as every row before it is written.
//
// Each analysis runs wholly on one worker thread. The generator state and the
// interval search's integration state are per thread and reset by each run,
// so a row's results are the same bits whatever thread analyses it and
// however many threads there are.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "batch/batch_case.h"

// Where the rows go, in input order. Called on the thread that runs RunBatch.
class TBatchOutput {
public:
    virtual ~TBatchOutput() = default;
    virtual void Begin(const TBatchLayout& layout) = 0;
    virtual void Row(const TBatchCase& row) = 0;
    virtual void End() = 0;
    // True once the output could not be written (a full disk, a closed
    // pipe): the batch then stops at once instead of analysing on for nothing.
    virtual bool Failed() const { return false; }
};

struct TBatchSettings {
    bool DefaultCombined = false; // the combined criteria for rows without an Option
    int Threads = 1;                            // worker threads, at least 1
    std::size_t Window = 0;                     // rows in flight; 0: 4 per thread, at least 16
    // The separator of the fields: ',' or ';', or 0 to take ';' when the
    // header holds a ';' and no ','. With ';' the values may be written with
    // a decimal comma.
    char Delimiter = 0;
    // The decimal mark of the values: '.' or ',', or 0 to follow the
    // separator (csv_format.h).
    char Decimal = 0;
    // Called now and then on RunBatch's thread: rows written, bytes of input
    // behind them. May be empty.
    std::function<void(std::size_t rows, std::uint64_t bytes)> Progress;
    // One shard of the rows: the data rows whose index (0 for the first row
    // after the header) leaves ShardIndex when divided by ShardCount are
    // analysed and written; the others are read and checked for the file's
    // form only. ShardCount 1 is the whole file.
    std::size_t ShardIndex = 0;
    std::size_t ShardCount = 1;
    // The entry every row runs, with what is given once; empty: the
    // dissociation of the eight columns (see batch_case.h).
    std::shared_ptr<const TBatchPlan> Plan;
};

struct TBatchSummary {
    std::size_t Rows = 0;      // rows written
    std::size_t ErrorRows = 0; // rows written with an error
    std::string FileError; // why the file could not be read on; empty when it was read to the end
    bool OutputFailed = false; // the output failed: the batch stopped at that row
    std::size_t RowsRead = 0;  // data rows read, of every shard
};

// Reads the header and every row of in, and writes each row to output. A
// malformed file (no header, a missing column, broken quoting) ends the batch
// after the rows before the fault have been written; FileError says why. An
// output that fails ends it at once, with OutputFailed; End is then not called.
TBatchSummary RunBatch(std::istream& in, const TBatchSettings& settings, TBatchOutput& output);
