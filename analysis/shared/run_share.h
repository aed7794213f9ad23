// A simulation split between processes: each process (a shard of a job
// array) does a fixed part of the runs, and a later merge adds up what the
// parts counted.
//
// Runs are independent and each draws from a stream of its own, fixed by its
// index (see power_run_streams.h), so a run gives the same outcome whichever
// process does it, and the sum of the shards' counts of yes is exactly the
// count of one process doing every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/shared/run_tally.h"
#include "distrib/argument_checks.h"

// How many of runs 0 .. runs - 1 a process doing runs first, first + step,
// ... does.
inline std::int64_t OwnRuns(std::int64_t runs, std::int64_t first, std::int64_t step) {
    return first < runs ? (runs - first + step - 1) / step : 0;
}

class TRunShare {
public:
    virtual ~TRunShare() = default;

    // The count of yes among runs 0 .. runs - 1 of the simulation named
    // `simulation` (e.g. "n = 25"). count_runs(first, step) counts the yes
    // among the runs first, first + step, first + 2 step, ... below runs. A
    // shard counts its own runs with it and keeps the count for its part
    // file; a merge returns the sum the parts recorded and runs nothing.
    // Raises EArgumentError when the merge holds no such simulation.
    virtual std::int64_t CountYes(
        const std::string& simulation, std::int64_t runs,
        const std::function<std::int64_t(std::int64_t first, std::int64_t step)>& count_runs) = 0;

    // As CountYes for a simulation whose runs each add to a tally of several
    // counts and an exact sum (run_tally.h) instead of a yes or no. The
    // share of a simulation that counts yes alone holds no tallies.
    virtual TRunTally
    Tally(const std::string& simulation, std::int64_t runs,
          const std::function<TRunTally(std::int64_t first, std::int64_t step)>& tally_runs) {
        (void)runs;
        (void)tally_runs;
        throw EArgumentError("The split of the runs holds no tallies for " + simulation + ".");
    }
};
