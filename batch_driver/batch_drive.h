// The batch driven from start to end once its command is read: the cases
// opened (a file or standard input), the output opened beside its target,
// the rows analysed in parallel by the batch engine with the progress on
// standard error, a signal ending the run with every row written whole, and
// the output committed; or, for a shard, its rows written as a part file
// for the merge (distributed/batch_part.h).
#pragma once

#include <memory>
#include <string>

#include "batch/batch_plan.h"
#include "catalogue/analysis_catalogue.h" // TCsvFormat
#include "distributed/part_file.h"
#include "distributed/shard_choice.h"

// What the batch's command asked for.
struct TBatchRun {
    std::string File;       // the cases; "-" standard input
    std::string OutputFile; // "" standard output
    std::string Format;     // "csv", "json" or "report"
    bool Combined = false;  // the combined criteria for rows without an Option
    int Jobs = 0;           // threads; 0 every CPU the program may use
    TCsvFormat TableFormat;
    // The entry every row runs with its given values; nullptr: the
    // dissociation with every value a column.
    std::shared_ptr<TBatchPlan> Plan;
    bool Sharded = false; // write the shard's part (PartHeader) instead
    TShardChoice Shard;
    TPartHeader PartHeader;
};

// Runs the batch; messages start with "tarvelin-cli batch: ". Returns the
// exit status: 0 when every row was analysed, 1 when some rows carry an
// error, 2 when the file could not be read or the output not written.
int DriveBatch(const TBatchRun& run);
