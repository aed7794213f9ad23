// Independent Monte Carlo runs on a bounded pool of worker threads, each run
// deciding yes or no, counted.
//
// Runs are handed out by index from a shared counter, so any thread may do
// any run in any order; the count of yes does not depend on which. A run must
// take its random deviates from a generator stream derived from its index
// (see uniform_random_streams.h), never from where another run left off.
// Memory does not grow with the number of runs: only the count is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/shared/run_context.h"

// Calls run(i) for i = 0 .. runs - 1 on `threads` worker threads (at least 1;
// the calling thread only waits; with one, the calling thread runs them in
// order, as it does where the platform has no threads) and returns how many
// returned true. When runs throw, the exception of the lowest run index that
// threw is rethrown after every worker has stopped (runs not yet started are
// skipped), so the error too is the same for any number of threads.
//
// The calling thread passes context.Progress(runs done / runs, phrase) about
// ten times a second and once at the end. Before each run a worker asks
// context.Cancelled(); once it is, no run starts, and when every worker has
// stopped ERunCancelled is thrown (in place of any error of the runs).
std::int64_t CountParallelRuns(std::int64_t runs, int threads,
                               const std::function<bool(std::int64_t)>& run,
                               const TRunContext& context, const std::string& phrase);

// The number of CPUs this process may run on (at least 1), the default
// number of threads of every parallel analysis: on Linux the CPUs of its
// affinity mask (sched_getaffinity), so that a job confined to a few CPUs
// (taskset, a batch system's cgroup) starts no more threads than it may use;
// elsewhere the hardware's count of threads.
int UsableCpus();
