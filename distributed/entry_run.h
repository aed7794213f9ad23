// How a shard or a merge runs a catalogue entry's command: the command
// line's run of the entry's subcommand, given by the caller, so that the
// shards, parts and rounds sit under the command line and call up into it
// through this alone.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

// Runs entry with args (args[0] its name) with share's split of the runs,
// its output to out (nullptr: none, as a shard's); messages start with
// "tarvelin-cli COMMAND: ". Returns the command's exit status.
using TEntryRun = std::function<int(const TAnalysisEntry& entry, std::vector<std::string> args,
                                    TRunShare& share, std::ostream* out,
                                    const std::string& command)>;
