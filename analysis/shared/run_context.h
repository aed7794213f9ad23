// What a running analysis and its caller tell each other, passed down the
// calls as a value instead of through per-thread handlers: the analysis
// reports how far it has got (a fraction and a short phrase) and warnings for
// the user; the caller may ask it to stop. Every front end (command line,
// desktop, web page, batch) builds one per run and reads the same reports.
//
// A context is cheap to copy and safe to share between the worker threads of
// one run: Progress and Warn may be called from any of them, and the caller's
// functions must be ready for that (the command line's bar and the desktop's
// queued signal are).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

class TRunShare; // run_share.h

// Thrown by an analysis that saw the caller's request to stop; the run's
// results are discarded. Front ends catch it as the outcome "cancelled".
class ERunCancelled : public std::runtime_error {
public:
    ERunCancelled() : std::runtime_error("The analysis was cancelled.") {}
};

// A Monte Carlo loop asks whether to stop once every this many iterations:
// often enough to stop within a fraction of a second, rarely enough to cost
// nothing measurable. The check takes no random draw.
inline constexpr std::int32_t IterationsBetweenStopChecks = 1024;

class TRunContext {
public:
    // fraction in [0, 1]; phrase names the stage, e.g. "simulating n = 25".
    using TProgress = std::function<void(double fraction, const std::string& phrase)>;
    using TWarning = std::function<void(const std::string& text)>;

    // A context that discards progress and warnings and is never cancelled:
    // for tests and for callers that only want the result.
    TRunContext() = default;
    TRunContext(TProgress progress, TWarning warning, const std::atomic<bool>* cancel)
        : progress_(std::move(progress)), warning_(std::move(warning)), cancel_(cancel) {}

    void Progress(double fraction, const std::string& phrase) const {
        if (progress_) {
            progress_(fraction, phrase);
        }
    }
    void Warn(const std::string& text) const {
        if (warning_) {
            warning_(text);
        }
    }
    bool Cancelled() const { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }
    // Throws ERunCancelled when the caller asked to stop.
    void StopIfCancelled() const {
        if (Cancelled()) {
            throw ERunCancelled();
        }
    }

    // The same context with its progress going to progress instead (a part
    // of a longer run reporting its own fraction as a fraction of the whole).
    TRunContext WithProgress(TProgress progress) const {
        TRunContext context = *this;
        context.progress_ = std::move(progress);
        return context;
    }

    // The runs of a simulation split between processes (run_share.h);
    // nullptr when this process does every run.
    TRunShare* Share() const { return share_; }
    void SetShare(TRunShare* share) { share_ = share; }

private:
    TProgress progress_;
    TWarning warning_;
    const std::atomic<bool>* cancel_ = nullptr;
    TRunShare* share_ = nullptr;
};
