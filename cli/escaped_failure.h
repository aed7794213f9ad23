// The last line of defence of every command: what a command lets escape (a
// memory shortage, a stream's failure, any other exception) ends the run
// with a message in the user's terms and status 2, never with an abort.
// Files being written are removed on the way out (safe_output.h).
#pragma once

#include <functional>
#include <string>

// run()'s status; when it throws, 2 with a message after prefix
// ("tarvelin-cli batch: ") on standard error.
int RunCatchingFailures(const std::string& prefix, const std::function<int()>& run);
