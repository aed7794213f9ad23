// What the runs of a simulation add up when each run gives more than a yes
// or no: the runs tallied, how many rejected the null hypothesis, how many
// had an interval and how many of those covered the true value, and the sum
// of the runs' p values, exact whatever the order (exact_fixed_sum.h). Every
// member is a whole number, so tallies of runs split between threads or
// processes add up to the bits of one tally of every run.
#pragma once

#include <cstdint>

#include "analysis/shared/exact_fixed_sum.h"

struct TRunTally {
    std::int64_t Runs = 0;
    std::int64_t Rejected = 0;
    std::int64_t WithInterval = 0;
    std::int64_t Covered = 0;
    TExactFixedSum PSum;

    void Add(const TRunTally& other) {
        Runs += other.Runs;
        Rejected += other.Rejected;
        WithInterval += other.WithInterval;
        Covered += other.Covered;
        PSum.Add(other.PSum);
    }
    friend bool operator==(const TRunTally&, const TRunTally&) = default;
};
