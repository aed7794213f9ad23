// A subcommand of tarvelin-cli generated from a catalogue entry: its values
// are the entry's fields in order, its options the entry's options, plus
// --json; --controls FILE with --task COLUMN (one task) or --tasks X Y (two)
// for raw control data; each repeatable group as an option repeated once per
// instance (--covariate MEAN SD SCORE, or with --controls --covariate-column
// COLUMN SCORE); each matrix as a CSV file (--correlations FILE).
#pragma once

#include <iostream>
#include <ostream>
#include <string>

#include "catalogue/run_shares.h"
#include "catalogue/analysis_catalogue.h"

// How a shard or a merge runs the command: the share of the simulation's
// runs (nullptr: every run), and where the report or JSON goes (nullptr:
// nowhere, as a shard writes its part file instead).
struct TCommandShare {
    TRunShare* Share = nullptr;
    std::ostream* Out = &std::cout;
    // Words of the help after the values and the exit status, before the
    // example (a simulation's shards); empty: none.
    std::string HelpNote;
};

// Runs entry with argv[0] the subcommand's name; messages start with
// "tarvelin-cli " + command + ": " (command: the entry's name, or the
// spelling typed, e.g. "power"). Exit status: 0 done, 1 the analysis raised
// an error, 2 a bad value or a usage error.
int RunCatalogueCommand(const TAnalysisEntry& entry, int argc, char** argv,
                        const std::string& command = "",
                        const TCommandShare& share = TCommandShare());
