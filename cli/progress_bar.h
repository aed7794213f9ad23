// A progress bar on standard error for a run's context: shown once a run has
// gone on for a second, and only when standard error is a terminal, with the
// time left once it can be estimated. A run estimated above a minute is
// announced once on standard error, terminal or not (catalogue/time_estimate.h).
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "catalogue/time_estimate.h"

class TProgressBar {
public:
    // prefix begins the announcement, e.g. "tarvelin-cli power: ".
    explicit TProgressBar(std::string prefix = "tarvelin-cli: ");
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // fraction in [0, 1]; phrase names the stage. Safe from any thread.
    void Show(double fraction, const std::string& phrase);
    // Removes the bar from the terminal.
    void Clear();

private:
    void ClearLocked();

    std::string Prefix;
    bool Enabled;
    bool Shown = false;
    std::chrono::steady_clock::time_point Start;
    TTimeEstimate Estimate;
    std::mutex Lock;
};
