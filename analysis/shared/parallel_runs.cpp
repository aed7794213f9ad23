/*
 * Counts the indices from 0 to runs - 1 for which run returns true, either on the calling thread
 * or on a pool of workers that draw indices from a shared atomic counter. With a pool, run is
 * called concurrently, while progress is reported from the calling thread as it waits. A run that
 * throws keeps higher indices from starting, and after the join the exception of the lowest
 * throwing index is rethrown, so which error surfaces does not depend on thread timing.
 */
#include "analysis/shared/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace {

void ReportProgress(const TRunContext& context, const std::string& phrase, std::int64_t done,
                    std::int64_t runs) {
    // With no runs the fraction is reported as 1, which avoids dividing 0 by 0.
    context.Progress(runs > 0 ? static_cast<double>(done) / static_cast<double>(runs) : 1.0,
                     phrase);
}

// One worker: the runs in index order on the calling thread, so that a
// platform without threads (WebAssembly without its threads option) runs
// them too. The first run that throws is the lowest; it ends the count.
std::int64_t CountRunsInOrder(std::int64_t runs, const std::function<bool(std::int64_t)>& run,
                              const TRunContext& context, const std::string& phrase) {
    using Clock = std::chrono::steady_clock;
    std::int64_t yes = 0;
    Clock::time_point next_progress = Clock::now() + std::chrono::milliseconds(100);
    for (std::int64_t i = 0; i < runs; ++i) {
        context.StopIfCancelled();
        if (run(i)) {
            ++yes;
        }
        if (Clock::now() >= next_progress) {
            ReportProgress(context, phrase, i + 1, runs);
            next_progress = Clock::now() + std::chrono::milliseconds(100);
        }
    }
    ReportProgress(context, phrase, runs, runs);
    return yes;
}

} // namespace

std::int64_t CountParallelRuns(std::int64_t runs, int threads,
                               const std::function<bool(std::int64_t)>& run,
                               const TRunContext& context, const std::string& phrase) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = 1;
#endif
    // There are never more workers than runs: 8 threads for 3 runs give 3 workers, and 0 runs give
    // 1, which takes the in-order path.
    const int workers =
        static_cast<int>(std::clamp<std::int64_t>(threads, 1, std::max<std::int64_t>(1, runs)));
    if (workers == 1) {
        return CountRunsInOrder(runs, run, context, phrase);
    }
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> yes{0};
    // The lowest index that has thrown so far; runs above it are skipped,
    // runs below it still run (they were handed out first), so the lowest
    // throwing index of all is always found.
    std::atomic<std::int64_t> lowest_failure{runs};
    std::mutex mutex;
    std::condition_variable finished;
    int running = workers;
    std::int64_t error_index = runs; // guarded by mutex
    std::exception_ptr error;

    const auto work = [&] {
        std::int64_t count = 0;
        for (;;) {
            const std::int64_t i = next.fetch_add(1);
            // Indices are handed out in increasing order, so a worker that draws one past the end
            // or above a failure can leave for good: its later draws would be higher still.
            if (i >= runs || i > lowest_failure.load() || context.Cancelled()) {
                break;
            }
            try {
                if (run(i)) {
                    ++count;
                }
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                // Runs may fail out of order: if run 7 throws first and run 4 afterwards, 4
                // replaces it, whereas a later failure at 6 is dropped.
                if (i < error_index) {
                    error_index = i;
                    error = std::current_exception();
                    lowest_failure = i;
                }
            }
            done.fetch_add(1);
        }
        yes.fetch_add(count);
        {
            // The count changes under the mutex so that the waiting thread cannot miss the last
            // worker between testing the condition and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        finished.notify_one();
    };

    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        pool.emplace_back(work);
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100),
                                  [&] { return running == 0; })) {
            // The lock is released during the progress call so that workers can record an error or
            // sign off meanwhile.
            lock.unlock();
            ReportProgress(context, phrase, done.load(), runs);
            lock.lock();
        }
    }
    for (std::thread& t : pool) {
        t.join();
    }
    // Cancellation is tested before the stored exception and so takes precedence over it; it also
    // keeps a partial count from being returned.
    context.StopIfCancelled();
    if (error) {
        std::rethrow_exception(error);
    }
    ReportProgress(context, phrase, done.load(), runs);
    return yes.load();
}

int UsableCpus() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The affinity mask counts the processors this thread may run on, which can be fewer than the
    // machine has. If it cannot be read, the hardware count is used, raised to 1 because the
    // library may return 0 for unknown.
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
        const int count = CPU_COUNT(&cpus);
        if (count > 0)
            return count;
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
