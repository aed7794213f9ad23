#include "file_io/interrupted_output.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

std::atomic<int> pending_signal{0};

// Whether a command looks at the signals recorded (CatchInterrupts).
std::atomic<bool> recorded_signals_read{false};

extern "C" void OnInterrupt(int signal_number) {
    if (!recorded_signals_read.load())
        std::_Exit(128 + signal_number);
    pending_signal.store(signal_number);
    std::signal(signal_number, OnInterrupt); // the handler is reset on each call
}

#else

static_assert(std::atomic<const char*>::is_always_lock_free,
              "the handler reads the file name without a lock");

// The file name the handler removes, in a static buffer (see
// SetInterruptedFile); null while none is registered or while it changes.
std::atomic<const char*> interrupted_file{nullptr};

static_assert(std::atomic<int>::is_always_lock_free, "the handler sets the signal without a lock");
std::atomic<int> pending_signal{0};

// With a temporary file, the file is removed and the program ends at once.
// Without one the results stream to standard output (or a device): the
// signal is only recorded, and the command ends the program where its output
// is whole (PendingInterrupt); a second signal ends it at once.
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the mode without a lock");
// Whether a command looks at the signals recorded (CatchInterrupts).
std::atomic<bool> recorded_signals_read{false};

extern "C" void OnInterrupt(int signal_number) {
    if (const char* file = interrupted_file.load()) {
        unlink(file);
        _exit(128 + signal_number);
    }
    if (!recorded_signals_read.load() || pending_signal.exchange(signal_number) != 0)
        _exit(128 + signal_number);
}

// The signals that end a command: Ctrl+C, a kill, a closed terminal, Ctrl+\.
constexpr int CaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

#endif

} // namespace

void CatchInterrupts(bool record) {
    if (record)
        recorded_signals_read.store(true);
#ifdef _WIN32
    for (int signal_number : {SIGINT, SIGTERM})
        if (std::signal(signal_number, OnInterrupt) == SIG_IGN)
            std::signal(signal_number, SIG_IGN);
#else
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal_number : CaughtSignals)
        sigaddset(&action.sa_mask, signal_number);
    // A signal ignored on entry (SIGINT of a command started in the
    // background by a shell, SIGHUP under nohup) stays ignored.
    for (int signal_number : CaughtSignals) {
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal_number, &action, nullptr);
    }
#endif
}

void SetInterruptedFile(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
#else
    // The name is copied into a buffer that is never freed, so the handler
    // never reads freed memory; the pointer is cleared while it is copied.
    // A path too long for the buffer is not registered.
    static char name[4096];
    interrupted_file.store(nullptr);
    const std::string text = path.string();
    if (text.empty() || text.size() >= sizeof name)
        return;
    text.copy(name, text.size());
    name[text.size()] = '\0';
    interrupted_file.store(name);
#endif
}

int PendingInterrupt() {
    return pending_signal.load();
}

#ifndef _WIN32
namespace {
sigset_t mask_before_hold;
} // namespace
#endif

void HoldInterrupts() {
#ifndef _WIN32
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : CaughtSignals)
        sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &mask_before_hold);
#endif
}

void ReleaseInterrupts() {
#ifndef _WIN32
    sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
#endif
}
