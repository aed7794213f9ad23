// A subcommand of tarvelin-cli generated from a catalogue entry: its values
// are the entry's fields in order, its options the entry's options, plus
// --json, and --controls FILE with --task COLUMN (one task) or --tasks X Y
// (two) for raw control data.
#pragma once

#include "catalogue/analysis_catalogue.h"

// Runs entry with argv[0] the subcommand's name. Exit status: 0 done, 1 the
// analysis raised an error, 2 a bad value or a usage error.
int RunCatalogueCommand(const TAnalysisEntry& entry, int argc, char** argv);
