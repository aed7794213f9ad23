// A search for the smallest n (tarvelin-cli slurm power ... --power P) as a
// chain of Slurm jobs, a round each (see search_round.h): OUT.array.sh ROUND,
// a job array whose tasks are the round's shards, and OUT.merge.sh ROUND,
// which merges the round's parts after every task into OUT.parts/merged-ROUND
// and, when that is a state (the search goes on), submits the next round's
// array and merge with sbatch; the last merge moves its result to OUT.
// Slurm schedules the jobs; tarvelin-cli only submits them. The parts and
// the states between rounds go in OUT.parts, and every round's submission is
// logged in OUT.merge.log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSearchChain {
    std::int64_t Tasks = 1;
    std::string Base;                 // OUT, absolute
    std::string Parts;                // OUT.parts
    std::string Workdir;              // where the command runs
    std::string Program;              // the tarvelin-cli the jobs run
    std::string Directives;           // #SBATCH lines of every job (name, partition, time)
    std::string TaskDirectives;       // #SBATCH lines of the tasks only (memory, cores)
    std::vector<std::string> Command; // "power" and its arguments
    bool Submit = false;              // submit round 1; else print how to
};

// Writes the scripts and submits round 1 (chain.Submit), printing its job
// ids, or prints how to submit it. Returns the exit status.
int WriteSearchChain(const TSearchChain& chain);
