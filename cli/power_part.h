// The part file of one shard of a power simulation (see part_file.h for the
// header), and the merge of such parts.
//
// After the header: the number of simulations the shard ran, and the tally
// of each (simulation_part.h: its name, "n = 25", its runs in all, the runs
// the shard did and how many of those rejected the null hypothesis); then
// "end". The merge adds the counts and runs the command
// again with each simulation's count in place of its runs, so that it prints
// the same report (or JSON) as one machine doing every run.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "cli/part_file.h"
#include "cli/shard_choice.h"

// Runs "power" with args (the catalogue entry's arguments, args[0] its name)
// as shard choice and writes the part to output_file ("" for standard
// output). Returns the exit status of the command.
int RunPowerShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                  const TShardChoice& choice, const std::string& output_file);

// The options of a power command that name a file it reads (the
// correlations), whose checksums its parts record.
std::vector<std::string> PowerPartInputOptions();

// Merges the parts whose headers have been read and checked: readers[i]
// stands after the header of shard i + 1, names[i] is its file. Writes to
// out and returns the exit status.
int MergePowerParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out);
