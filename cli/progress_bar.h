// A progress bar on standard error for a long analysis: the run context's
// phrase and a bar of the fraction done. It shows once a stage has run for a
// second, and only when standard error is a terminal, so that quick commands
// and redirected output stay clean.
#pragma once

#include <chrono>
#include <string>

#include "analysis/shared/run_context.h"

class TProgressBar {
public:
    TProgressBar();
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // fraction in [0, 1]; a new phrase starts a new stage.
    void Show(double fraction, const std::string& phrase);
    // Wipes the bar from the line, if shown.
    void Clear();

    // A progress function for a TRunContext that draws this bar; the bar
    // must outlive the context's use.
    TRunContext::TProgress Function();

private:
    bool enabled_;
    bool shown_ = false;
    std::string phrase_;
    std::chrono::steady_clock::time_point start_;
};
