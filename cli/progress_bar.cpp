/*
 * Draws a bar on one line of standard error, redrawing it in place, and prints the time estimate's
 * announcement when there is one. Show and Clear take the lock; ClearLocked expects it to be held.
 * Shown tells whether a bar has to be wiped.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

TProgressBar::TProgressBar(std::string prefix)
    : Prefix(std::move(prefix)), Enabled(isatty(STDERR_FILENO) == 1),
      Start(std::chrono::steady_clock::now()), Estimate(Start) {}

TProgressBar::~TProgressBar() {
    Clear();
}

void TProgressBar::Show(double fraction, const std::string& phrase) {
    const std::lock_guard<std::mutex> guard(Lock);
    const auto now = std::chrono::steady_clock::now();
    if (const std::optional<std::string> notice = Estimate.Announcement(fraction, now)) {
        // Wipes the bar first, so the announcement does not run into it.
        ClearLocked();
        std::fprintf(stderr, "%s%s Ctrl+C stops it.\n", Prefix.c_str(), notice->c_str());
        std::fflush(stderr);
    }
    if (!Enabled) {
        return;
    }
    if (!Shown && now - Start < std::chrono::seconds(1)) {
        return;
    }
    const int width = 30;
    const double clamped = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    // Rounds down: a fraction of 0.5 gives 15 of the 30 marks.
    const int filled = static_cast<int>(width * clamped);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    std::string left;
    if (const std::optional<double> seconds = Estimate.SecondsLeft(fraction, now)) {
        left = DurationText(*seconds) + " left";
    }
    // Fixed widths pad and cut both texts, so a shorter one fully covers the last. The line is 98
    // columns wide, within the 100 blanks of ClearLocked.
    std::fprintf(stderr, "\r[%s] %-40.40s %-24.24s", bar.c_str(), phrase.c_str(), left.c_str());
    std::fflush(stderr);
    Shown = true;
}

void TProgressBar::Clear() {
    const std::lock_guard<std::mutex> guard(Lock);
    ClearLocked();
}

void TProgressBar::ClearLocked() {
    if (Shown) {
        std::fprintf(stderr, "\r%100s\r", "");
        std::fflush(stderr);
        Shown = false;
    }
}
