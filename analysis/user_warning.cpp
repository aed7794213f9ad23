// Warnings shown to the user in the middle of an analysis run. Each thread
// keeps its own handler, so cases run side by side report their warnings to
// their own caller.
#include "analysis/user_warning.h"

#include <utility>

namespace {

thread_local TWarningHandler Warning_handler;

} // namespace

TWarningHandler SetWarningHandler(TWarningHandler handler) {
    return std::exchange(Warning_handler, std::move(handler));
}

void ShowWarning(const std::string& text) {
    // A copy, so that a handler may install another one while it runs.
    const TWarningHandler handler = Warning_handler;
    if (handler) {
        handler(text);
    }
}
