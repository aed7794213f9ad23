// tarvelin-cli batch: many cases from a CSV file.
#pragma once

// Runs "batch FILE [--combined] [--format csv|json|report] [-j N] [-o OUT]
// [--shard I/N|slurm]"; with --shard, only the shard's rows, written as a
// part file for the merge (batch_part.h);
// argv[0] is "batch". Returns the exit status: 0 when every row was analysed,
// 1 when some rows carry an error, 2 when the file could not be read (or the
// command line or the output was wrong).
int RunBatchCommand(int argc, char** argv);
