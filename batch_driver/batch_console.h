// What the batch shows on standard error: a progress bar while a long batch
// runs on a terminal, the announcement of a batch estimated above a minute
// (terminal or not, once, from the share of the input read), and the
// diagnostics of single rows.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "catalogue/time_estimate.h"

enum class TBarStyle {
    Off,   // no bar
    Plain, // redrawn after a carriage return, cleared with spaces
    Ansi,  // redrawn after a carriage return, cleared with the erase-line sequence
};

// The bar is shown only when standard error is a terminal that is not also
// where the results go (standard output on the same terminal would mix them),
// and not on a dumb terminal (TERM unset or "dumb"). NO_COLOR (set and not
// empty) asks for a bar without escape sequences.
TBarStyle ChooseBarStyle(bool results_on_stdout);

class TBatchConsole {
public:
    // total_bytes: size of the input, 0 when unknown (a pipe). The bar is
    // shown only once the batch has run for a second.
    TBatchConsole(std::ostream& err, TBarStyle style, std::uint64_t total_bytes);

    void Progress(std::size_t rows, std::uint64_t bytes);
    // A line of its own, clear of the bar.
    void Diagnostic(const std::string& text);
    // Removes the bar.
    void Finish();

private:
    void Clear();

    std::ostream& err_;
    TBarStyle style_;
    std::uint64_t total_bytes_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_drawn_;
    std::size_t shown_width_ = 0; // of the bar on the terminal; 0 when none is shown
    TTimeEstimate estimate_;
};
