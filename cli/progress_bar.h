// A progress bar on standard error for a run's context: shown once a run has
// gone on for a second, and only when standard error is a terminal.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

class TProgressBar {
public:
    TProgressBar();
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // fraction in [0, 1]; phrase names the stage. Safe from any thread.
    void Show(double fraction, const std::string& phrase);
    // Removes the bar from the terminal.
    void Clear();

private:
    bool Enabled;
    bool Shown = false;
    std::chrono::steady_clock::time_point Start;
    std::mutex Lock;
};
