#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

TProgressBar::TProgressBar()
    : Enabled(isatty(STDERR_FILENO) == 1), Start(std::chrono::steady_clock::now()) {}

TProgressBar::~TProgressBar() {
    Clear();
}

void TProgressBar::Show(double fraction, const std::string& phrase) {
    const std::lock_guard<std::mutex> guard(Lock);
    if (!Enabled) {
        return;
    }
    if (!Shown && std::chrono::steady_clock::now() - Start < std::chrono::seconds(1)) {
        return;
    }
    const int width = 30;
    const double clamped = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    const int filled = static_cast<int>(width * clamped);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    std::fprintf(stderr, "\r[%s] %-40.40s", bar.c_str(), phrase.c_str());
    std::fflush(stderr);
    Shown = true;
}

void TProgressBar::Clear() {
    const std::lock_guard<std::mutex> guard(Lock);
    if (Shown) {
        std::fprintf(stderr, "\r%75s\r", "");
        std::fflush(stderr);
        Shown = false;
    }
}
