// A catalogue entry's subcommand run with a share of its simulation's runs,
// as a shard or a merge runs it (distributed/entry_run.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

// Runs entry with args (args[0] its name) with share's split of the runs,
// its output to out (nullptr: none, as a shard's); messages start with
// "tarvelin-cli COMMAND: ".
int RunEntryWithShare(const TAnalysisEntry& entry, std::vector<std::string> args, TRunShare& share,
                      std::ostream* out, const std::string& command);
