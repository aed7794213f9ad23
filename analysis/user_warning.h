// Warnings that the analysis shows to the user in the middle of a run (the
// interval search's "Too many steps"). The core shows nothing itself: the
// desktop program installs a handler that shows a modal warning box, the
// command line one that prints on stderr. Each thread has its own handler, so
// a batch can tell which case a warning belongs to.
#pragma once

#include <functional>
#include <string>

using TWarningHandler = std::function<void(const std::string& text)>;

// Installs handler for the calling thread and returns the previous one. An empty handler discards
// warnings.
TWarningHandler SetWarningHandler(TWarningHandler handler);

// Passes text to the installed handler and returns when the handler does.
void ShowWarning(const std::string& text);
