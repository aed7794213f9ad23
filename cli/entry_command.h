// An entry of the catalogue on the command line. RunCatalogueCommand reads
// the entry's own options; an entry whose simulated runs split between
// processes (TAnalysisEntry::Split) also takes --shard I/N (or slurm) with
// -o PART, which does only the shard's runs and writes a part file for
// tarvelin-cli merge, -j N for --threads N and, in a round of a sharded
// search for the smallest n, --after STATE.
#pragma once

#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "cli/shard_words.h"

// `tarvelin-cli ENTRY ...` (argv[0] the entry's name). Exit status as the
// catalogue command's.
int RunEntryCommand(const TAnalysisEntry& entry, int argc, char** argv);

// An entry whose runs split, with its words already taken apart: args
// (args[0] the entry's name) without the shard's words, which are in shard;
// command is the spelling typed, for the messages; help adds the shard's
// options to the entry's help.
int RunSplitEntry(const TAnalysisEntry& entry, std::vector<std::string> args,
                  const TShardWords& shard, bool help, const std::string& command);
