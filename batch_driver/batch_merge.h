// The merge of a sharded batch's parts (distributed/batch_part.h) into the
// bytes of one machine's batch: CSV, JSON or reports, as the batch wrote.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "distributed/part_file.h"

// Puts the rows of the parts whose headers have been read and checked
// (readers[i] after the header of shard i + 1, names[i] its file) back in
// the file's order: row r (from 0) is the next row of shard r mod N + 1.
// Writes to out; messages start with "tarvelin-cli merge: ". Returns the
// exit status: 0 every row analysed, 1 some rows carry an error, 2 a part
// damaged or the output not written.
int MergeBatchParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out);
