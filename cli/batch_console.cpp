/*
 * Draws a one-line progress bar on the error stream and writes diagnostics between its redraws.
 * One flag records whether the bar is on screen: drawing sets it and Clear resets it, so a
 * diagnostic or the end of the run first erases the bar.
 */
#include "cli/batch_console.h"

#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds BarDelay{1};
constexpr std::chrono::milliseconds BarRedraw{250};

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60; 3725 gives 1:02:05.
std::string Duration(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// The bar redraws its line with the terminal sequence "erase to the end of the
// line"; a Windows console understands it only once virtual-terminal
// processing is on, and shows no bar where that cannot be switched on.
bool TerminalSequencesOn() {
#ifdef _WIN32
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return err != INVALID_HANDLE_VALUE && GetConsoleMode(err, &mode) &&
           SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    return true;
#endif
}

} // namespace

TBatchConsole::TBatchConsole(std::ostream& err, bool show_progress, std::uint64_t total_bytes)
    : err_(err), show_progress_(show_progress && TerminalSequencesOn()), total_bytes_(total_bytes),
      start_(Clock::now()), last_drawn_(start_) {}

void TBatchConsole::Progress(std::size_t rows, std::uint64_t bytes) {
    if (!show_progress_)
        return;
    const auto now = Clock::now();
    // The redraw interval counts only while a bar is up, so after a diagnostic the next call draws
    // at once. The delay also keeps elapsed at a second or more, which the divisions below rely
    // on.
    if (now - start_ < BarDelay || (bar_shown_ && now - last_drawn_ < BarRedraw))
        return;
    last_drawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    char text[160];
    int length = std::snprintf(text, sizeof text, "%zu rows done, %.1f rows/s", rows,
                               static_cast<double>(rows) / elapsed);
    std::string bar(text, static_cast<std::size_t>(length));
    // With the size unknown, or more bytes read than it, only the counts are shown. A quarter done
    // after 10 s fills 7 of 30 cells and leaves 10 * 0.75 / 0.25 = 30 s.
    if (total_bytes_ > 0 && bytes > 0 && bytes <= total_bytes_) {
        const double fraction = static_cast<double>(bytes) / static_cast<double>(total_bytes_);
        constexpr int Width = 30;
        const int filled = static_cast<int>(fraction * Width);
        std::string line = "[";
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(Width - filled), '.');
        line += "] ";
        line += bar;
        line += ", ";
        line += Duration(elapsed * (1 - fraction) / fraction);
        line += " left";
        bar = std::move(line);
    }
    err_ << '\r' << bar << "\033[K" << std::flush;
    bar_shown_ = true;
}

void TBatchConsole::Diagnostic(const std::string& text) {
    Clear();
    err_ << text << '\n' << std::flush;
}

void TBatchConsole::Finish() {
    Clear();
}

void TBatchConsole::Clear() {
    // Without a bar nothing is written, so a stream that shows none gets no escape sequences.
    if (bar_shown_)
        err_ << "\r\033[K" << std::flush;
    bar_shown_ = false;
}
