// What the batch shows on standard error: a progress bar while a long batch
// runs on a terminal, and the diagnostics of single rows.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

class TBatchConsole {
public:
    // total_bytes: size of the input, 0 when unknown (a pipe). The bar is
    // shown only when show_progress is set, and only once the batch has run
    // for a second.
    TBatchConsole(std::ostream& err, bool show_progress, std::uint64_t total_bytes);

    void Progress(std::size_t rows, std::uint64_t bytes);
    // A line of its own, clear of the bar.
    void Diagnostic(const std::string& text);
    // Removes the bar.
    void Finish();

private:
    void Clear();

    std::ostream& err_;
    bool show_progress_;
    std::uint64_t total_bytes_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_drawn_;
    bool bar_shown_ = false;
};
