// `tarvelin-cli study ...` (argv[0] "study"): the catalogue entry's own
// options, -j N for --threads N, and --shard I/N (or slurm) with -o PART,
// which does runs I, I + N, ... of every condition and writes a part file
// for tarvelin-cli merge (study_part.h).
#pragma once

#include "catalogue/analysis_catalogue.h"

int RunStudyEntry(const TAnalysisEntry& entry, int argc, char** argv);
