/*
 * Keeps a one-line progress bar on standard error and prints messages without mixing the two. The
 * style is chosen from the terminal and the environment; Progress then redraws the bar in place
 * after a carriage return, at a limited rate. The width last drawn is the shared state: it tells
 * how much to blank, and zero means that no bar is on the line. Diagnostics and the final call
 * clear the bar first, so text starts on an empty line.
 */
#include "batch_driver/batch_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "distrib/locale_free_number.h"

#ifdef _WIN32
#include <io.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds BarDelay{1};
constexpr std::chrono::milliseconds BarRedraw{250};

std::string Duration(double seconds) {
    // Rounds to the nearest second before splitting, so 59.6 becomes 60 and prints as "1:00"; 3725
    // prints as "1:02:05".
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

bool Terminal(int fd) {
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) != 0;
#endif
}

// Whether standard output and standard error are the same terminal.
bool SameTerminal() {
    if (!Terminal(1) || !Terminal(2))
        return false;
#ifdef _WIN32
    return true; // both the console
#else
    struct stat out {
    }, err{};
    // Compares the device numbers of the terminals themselves, so output and errors sent to two
    // different terminals do not count as the same.
    return fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_rdev == err.st_rdev;
#endif
}

// A Windows console understands the erase-line sequence only once
// virtual-terminal processing is on; where it cannot be switched on, the bar
// is cleared with spaces.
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

TBarStyle ChooseBarStyle(bool results_on_stdout) {
    if (!Terminal(2) || (results_on_stdout && SameTerminal()))
        return TBarStyle::Off;
#ifndef _WIN32
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0)
        return TBarStyle::Off;
#endif
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && *no_color != '\0')
        return TBarStyle::Plain;
    // Tested last because on Windows the call changes the console's mode, which is left alone when
    // no bar or a plain one is chosen.
    return TerminalSequencesOn() ? TBarStyle::Ansi : TBarStyle::Plain;
}

TBatchConsole::TBatchConsole(std::ostream& err, TBarStyle style, std::uint64_t total_bytes)
    : err_(err), style_(style), total_bytes_(total_bytes), start_(Clock::now()),
      last_drawn_(start_), estimate_(start_) {}

void TBatchConsole::Progress(std::size_t rows, std::uint64_t bytes) {
    const auto now = Clock::now();
    // With no size, no bytes yet, or more bytes than the size, there is no usable share: the bar
    // then shows counts only, without a time left.
    const bool known = total_bytes_ > 0 && bytes > 0 && bytes <= total_bytes_;
    const double fraction =
        known ? static_cast<double>(bytes) / static_cast<double>(total_bytes_) : 0;
    if (known) {
        // Comes before the style test, so the notice also appears when the bar is off.
        if (const std::optional<std::string> notice = estimate_.Announcement(fraction, now))
            Diagnostic("tarvelin-cli batch: " + *notice + " Ctrl+C stops it.");
    }
    if (style_ == TBarStyle::Off)
        return;
    // The redraw limit applies only while a bar is shown. After a diagnostic has cleared it, the
    // next call draws it again at once.
    if (now - start_ < BarDelay || (shown_width_ > 0 && now - last_drawn_ < BarRedraw))
        return;
    last_drawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // The delay above makes elapsed at least one second, so the division never meets zero.
    const std::string counts = std::to_string(rows) + " rows done, " +
                               FormatCNumber("%.1f rows/s", static_cast<double>(rows) / elapsed);
    std::string bar;
    if (known) {
        constexpr int Width = 30;
        // Truncates: a share of 0.5 fills 15 of 30 places and 0.99 fills 29, so the bar is full
        // only at the very end.
        const int filled = static_cast<int>(fraction * Width);
        bar.append(1, '[').append(filled, '#').append(Width - filled, '.').append("] ");
        bar.append(counts);
        if (const std::optional<double> left = estimate_.SecondsLeft(fraction, now))
            bar.append(", ").append(Duration(*left)).append(" left");
    } else {
        bar.append(counts);
    }
    err_ << '\r' << bar;
    if (style_ == TBarStyle::Ansi)
        err_ << "\033[K";
    else if (bar.size() < shown_width_)
        err_ << std::string(shown_width_ - bar.size(), ' ');
    err_ << std::flush;
    shown_width_ = std::max(bar.size(), std::size_t{1});
}

void TBatchConsole::Diagnostic(const std::string& text) {
    Clear();
    err_ << text << '\n' << std::flush;
}

void TBatchConsole::Finish() {
    Clear();
}

void TBatchConsole::Clear() {
    // With no bar shown nothing is written, which keeps control characters out of redirected error
    // output.
    if (shown_width_ == 0)
        return;
    if (style_ == TBarStyle::Ansi)
        err_ << "\r\033[K";
    else
        err_ << '\r' << std::string(shown_width_, ' ') << '\r';
    err_ << std::flush;
    shown_width_ = 0;
}
