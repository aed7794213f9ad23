// The search for the smallest n that reaches a power (power ... --power P),
// split between processes by rounds.
//
// Each n the search tries is chosen from the power at the n before, so the
// search cannot be split as the power at one n is. But its simulated runs
// are the same at every n (run r's outcome at n depends only on r's stream
// and n), so the count of rejections at any n is the sum of the shards'
// counts at that n. A round tries one n: every shard finds the next n from
// the counts of the rounds before (the state), does its own runs at it
// (runs I, I + N, ... of shard I of N) and writes a part; the merge adds the
// round's counts and either ends the search, writing the same report (or
// JSON) as one machine's search, or writes the new state for the next
// round's shards (--after STATE).
//
// Both find the next n by running the command's own search over the counts
// known (see NextSearchStep): a simulation the counts hold is answered from
// them and runs nothing; the first one they do not hold is the round's n.
//
// After the part header (part_file.h, kind "search"): the earlier rounds'
// simulations (their number, then each one's name, e.g. "n = 25", its runs
// in all and the count of rejections among them), then the round's own (0
// when the counts already end the search, else 1: its name, runs in all,
// the runs the shard did and their rejections), then "end". The state is a
// part file of kind "search-state" (shard 1 of N, N that of the rounds)
// holding the simulations of every round so far, as the earlier rounds of a
// part are written, then "end".
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "distributed/entry_run.h"
#include "distributed/exit_status.h"
#include "distributed/part_file.h"
#include "distributed/shard_choice.h"


// Runs the round of "power" with args (the catalogue entry's arguments,
// args[0] its name, asking for the search) as shard choice, after the state
// in state_file ("" for the first round), and writes the part to output_file
// ("" for standard output), the command run by run_entry. Returns the exit
// status of the command.
int RunSearchRound(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                   const TShardChoice& choice, const std::string& state_file,
                   const std::string& output_file, const TEntryRun& run_entry);

// Merges the parts of one round whose headers have been read and checked:
// readers[i] stands after the header of shard i + 1, names[i] is its file.
// Writes the search's report (or JSON) to out and returns the command's exit
// status, or writes the state and returns ExitAnotherRound; out_name names
// out in the message ("" for standard output); the command is run again by
// run_entry.
int MergeSearchRound(const TPartHeader& header, const std::vector<std::string>& names,
                     std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out,
                     const std::string& out_name, const TEntryRun& run_entry);
