/*
 * Turns a CSV stream into output in input order: the calling thread reads, checks and writes rows
 * while worker threads analyse them. A queue in input order owns the slots, and those that passed
 * their checks are also listed by raw pointer for the workers. A worker marks its slot done under
 * the mutex, and the calling thread takes done slots from the front only, so a slow row holds back
 * those after it. The main loop alternates between filling the window and draining that front
 * until the input has ended and nothing is in flight.
 */
#include "batch/batch_engine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TSlot {
    // Used by one thread at a time: the caller until Add, then the worker that took it, then the
    // caller again once Done is set.
    TBatchCase Row;
    bool Done = false; // guarded by TPipeline::Lock
};

// The rows in flight and the worker threads that analyse them. The thread
// that owns the pipeline reads, checks and writes the rows; the workers only
// analyse.
class TPipeline {
public:
    explicit TPipeline(int threads) {
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    ~TPipeline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_ready_.notify_all();
        for (auto& worker : workers_)
            worker.join();
    }
    TPipeline(const TPipeline&) = delete;
    TPipeline& operator=(const TPipeline&) = delete;

    // Reads flight_ without the mutex, relying on Add and TakeFinished running on the owning
    // thread and on workers never touching that queue.
    std::size_t InFlight() const { return flight_.size(); }

    // Drops the rows not yet taken by a worker; the rows being analysed
    // finish, and nothing more is started.
    void Abandon() {
        std::lock_guard<std::mutex> lock(mutex_);
        // The dropped slots stay in flight_ and never become done, so the pipeline is fit only for
        // destruction afterwards.
        todo_.clear();
    }

    // Queues a checked row: for analysis, or straight to the output when the
    // checks refused it.
    void Add(std::unique_ptr<TSlot> slot) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The raw pointer outlives the move below: only ownership moves, not the slot, and a
            // slot leaves flight_ only once it is done.
            if (slot->Row.Error.empty())
                todo_.push_back(slot.get());
            else
                slot->Done = true;
            flight_.push_back(std::move(slot));
        }
        work_ready_.notify_one();
    }

    // Waits up to timeout for the oldest row to finish, then takes every
    // finished row at the front, in order.
    std::vector<std::unique_ptr<TSlot>> TakeFinished(std::chrono::milliseconds timeout) {
        std::vector<std::unique_ptr<TSlot>> finished;
        std::unique_lock<std::mutex> lock(mutex_);
        // Only the front counts: with rows 5, 6 and 7 in flight and 6 done, nothing is returned
        // until 5 is done, then both. A timeout gives an empty vector.
        row_done_.wait_for(lock, timeout,
                           [this] { return flight_.empty() || flight_.front()->Done; });
        while (!flight_.empty() && flight_.front()->Done) {
            finished.push_back(std::move(flight_.front()));
            flight_.pop_front();
        }
        return finished;
    }

private:
    void Work() {
        for (;;) {
            TSlot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_ready_.wait(lock, [this] { return closing_ || !todo_.empty(); });
                // An empty queue here means closing_ is set, since the wait ends for no other
                // reason.
                if (todo_.empty())
                    return;
                slot = todo_.front();
                todo_.pop_front();
            }
            AnalyseBatchRow(slot->Row);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot->Done = true;
            }
            row_done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable row_done_;
    std::deque<std::unique_ptr<TSlot>> flight_; // input order
    std::deque<TSlot*> todo_;                   // rows waiting for a worker
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

// Bounds the wait for a slow front row, so that the progress callback still gets its turn.
constexpr std::chrono::milliseconds ProgressInterval{200};

} // namespace

TBatchSummary RunBatch(std::istream& in, const TBatchSettings& settings, TBatchOutput& output) {
    TBatchSummary summary;
    TCsvFormat format;
    format.Delimiter = settings.Delimiter;
    format.Decimal = settings.Decimal;
    TCsvReader reader(in, format);
    TCsvRecord record;
    TBatchLayout layout;
    try {
        if (!reader.Next(record))
            throw EBatchFileError(0, "the file is empty: it has no header row");
        layout = ReadBatchLayout(record, reader.Delimiter(), settings.Plan);
        layout.Decimal = reader.Decimal();
    } catch (const EBatchFileError& e) {
        // Returns before Begin, so the output sees no call at all when the header is unusable.
        summary.FileError = e.what();
        return summary;
    }
    output.Begin(layout);

    const int threads = std::max(1, settings.Threads);
    // 2 threads give max(16, 8) = 16 rows, 8 threads give 32.
    const std::size_t window =
        settings.Window > 0 ? settings.Window : std::max<std::size_t>(16, 4 * threads);
    std::uint64_t bytes = 0;
    {
        TPipeline pipeline(threads);
        bool at_end = false;
        for (;;) {
            while (!at_end && pipeline.InFlight() < window) {
                try {
                    if (!reader.Next(record)) {
                        at_end = true;
                        break;
                    }
                } catch (const EBatchFileError& e) {
                    // Ends the reading only: rows already in flight are still drained and written,
                    // and End is still called.
                    summary.FileError = e.what();
                    at_end = true;
                    break;
                }
                // Counted before the shard test, so RowsRead covers skipped rows too. With
                // ShardCount 3 and ShardIndex 1, rows 1, 4, 7 and so on are kept.
                const std::size_t index = summary.RowsRead++;
                if (settings.ShardCount > 1 && index % settings.ShardCount != settings.ShardIndex)
                    continue;
                auto slot = std::make_unique<TSlot>();
                CheckBatchRow(layout, std::move(record), settings.DefaultCombined, slot->Row);
                pipeline.Add(std::move(slot));
            }
            // Filling stops only at a full window or at the end of the input, so an empty pipeline
            // means that all is written.
            if (pipeline.InFlight() == 0)
                break;
            for (const auto& slot : pipeline.TakeFinished(ProgressInterval)) {
                output.Row(slot->Row);
                if (output.Failed()) {
                    summary.OutputFailed = true;
                    break;
                }
                ++summary.Rows;
                if (!slot->Row.Analysed)
                    ++summary.ErrorRows;
                bytes = slot->Row.EndOffset;
            }
            if (summary.OutputFailed) {
                // Without this the pipeline's destructor would wait for every queued row to be
                // analysed.
                pipeline.Abandon();
                break;
            }
            if (settings.Progress)
                settings.Progress(summary.Rows, bytes);
        }
    }
    if (summary.OutputFailed)
        return summary;
    output.End();
    return summary;
}
