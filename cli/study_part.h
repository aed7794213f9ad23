// The part file of one shard of a simulation study (see part_file.h for the
// header, whose kind is "study"), and the merge of such parts.
//
// After the header: the number of conditions the shard ran, and the whole
// tally of each (simulation_part.h: its name, "condition 3", its runs in
// all, the runs the shard did, how many of those rejected the null
// hypothesis, how many had an interval and how many of those covered the
// true percentage, and the exact sum of their p values); then "end". The merge adds the whole
// numbers and runs the command again with each condition's tally in place of its runs, so that it
// prints the same report, JSON or CSV as one machine doing every run.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "cli/part_file.h"
#include "cli/shard_choice.h"

// Runs the study with args (args[0] "study") as shard choice and writes the
// part to output_file ("" for standard output). Returns the exit status.
int RunStudyShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                  const TShardChoice& choice, const std::string& output_file);

// Merges the parts whose headers have been read and checked, as
// MergePowerParts does (power_part.h).
int MergeStudyParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out);
