#include "progress_bar.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool StandardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

TProgressBar::TProgressBar() : enabled_(StandardErrorIsTerminal()) {}

TProgressBar::~TProgressBar() {
    Clear();
}

void TProgressBar::Show(double fraction, const std::string& phrase) {
    if (!enabled_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (phrase != phrase_) {
        phrase_ = phrase;
        start_ = now;
    }
    if (now - start_ < std::chrono::seconds(1) && !shown_) {
        return;
    }
    const int width = 30;
    const double clamped = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    const int filled = static_cast<int>(width * clamped);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    std::fprintf(stderr, "\r%s [%s] %3d%% ", phrase.c_str(), bar.c_str(),
                 static_cast<int>(100 * clamped));
    std::fflush(stderr);
    shown_ = true;
}

void TProgressBar::Clear() {
    if (shown_) {
        std::fprintf(stderr, "\r%70s\r", "");
        std::fflush(stderr);
        shown_ = false;
    }
}

TRunContext::TProgress TProgressBar::Function() {
    return [this](double fraction, const std::string& phrase) { Show(fraction, phrase); };
}
