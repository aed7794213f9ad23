// The part file of one shard of a batch (see part_file.h for the header).
//
// After the header: the output's format ("csv", "json" or "report"), the
// file's header row (the number of names, each name) and its separator, then
// for each row of the shard, in the order of the file, the field "row" and
// everything any output writes of the row: its line, whether it was
// analysed, its error, its fields as read, the eight values as typed and as
// read, and for an analysed row its report's lines (report form) or its
// results (each number as a hexadecimal floating-point literal, so that it
// reads back to the same bits). Last come "end", the number of data rows in
// the file (of every shard) and the number of rows in the part.
//
// The merge hands the rows of all parts, back in the file's order, to the
// same output the batch writes with, so its output is the unsharded batch's
// byte for byte.
#pragma once

#include <cstdint>
#include <memory>

#include "batch/batch_engine.h"
#include "distributed/part_file.h"

// Writes header and the rows it is given to a part file.
class TPartBatchOutput : public TBatchOutput {
public:
    TPartBatchOutput(std::ostream& out, TPartHeader header, std::string format)
        : out_(out), writer_(out), header_(std::move(header)), format_(std::move(format)) {}
    void Begin(const TBatchLayout& layout) override;
    void Row(const TBatchCase& row) override;
    void End() override {}
    bool Failed() const override { return out_.fail(); }
    // The closing fields and the checksum, once the batch has read the whole file.
    void Finish(std::size_t rows_read);

private:
    std::ostream& out_;
    TPartWriter writer_;
    TPartHeader header_;
    std::string format_;
    std::int64_t rows_ = 0;
};

// The beginning of a batch part after its header.
struct TPartBatchStart {
    std::string Format;
    TBatchLayout Layout;
};
// plan: the entry the batch ran (its given values unread), or nullptr for
// the dissociation.
TPartBatchStart ReadPartBatchStart(TPartReader& reader,
                                   std::shared_ptr<const TBatchPlan> plan = nullptr);

// The next row of a part in format, or, when the part has none left, false
// with the closing counts read. Raises EPartFileError when the part is
// damaged.
bool ReadPartBatchRow(TPartReader& reader, const std::string& format, TBatchCase& row,
                      std::int64_t& rows_read, std::int64_t& rows_in_part);
