// The part file of one shard of a simulation, and the merge of such parts:
// the power at one n (kind "power", for the entries whose runs split as a
// power simulation) and a simulation study (kind "study"). See part_file.h
// for the header.
//
// After the header: the number of simulations the shard ran, and the tally
// of each (simulation_part.h): for a power simulation its name ("n = 25"),
// its runs in all, the runs the shard did and how many of those rejected
// the null hypothesis; for a study's condition ("condition 3") also how many
// had an interval, how many of those covered the true percentage, and the
// exact sum of their p values. Then "end". The merge adds the tallies up
// and runs the command again with each simulation's tally in place of its
// runs, so that it prints the same report, JSON or CSV as one machine doing
// every run.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "distributed/entry_run.h"
#include "distributed/part_file.h"
#include "distributed/shard_choice.h"

// The options of a power command that name a file it reads (the
// correlations), whose checksums its parts record.
const std::vector<std::string>& PowerPartInputOptions();

// Runs entry (its runs split: TAnalysisEntry::Split) with args (args[0] its
// name) as shard choice and writes the part to output_file ("" for standard
// output), the command run by run_entry. Returns the exit status of the
// command.
int RunSimulationShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                       const TShardChoice& choice, const std::string& output_file,
                       const TEntryRun& run_entry);

// Whether header.Kind is that of the parts MergeSimulationParts merges.
bool IsSimulationPartKind(const std::string& kind);

// Merges the parts whose headers have been read and checked: readers[i]
// stands after the header of shard i + 1, names[i] is its file. Writes to
// out, the command run again by run_entry, and returns the exit status.
int MergeSimulationParts(const TPartHeader& header, const std::vector<std::string>& names,
                         std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out,
                         const TEntryRun& run_entry);
