// Ctrl+C (SIGINT), SIGTERM, a closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT)
// while a command writes a file (a batch, a shard's part, a merge): the
// temporary file of the safe writer (safe_output.h) is removed and the program ends
// with status 128 + the signal's number (130 for Ctrl+C, 143 for SIGTERM, 129
// for SIGHUP, 131 for SIGQUIT), so that no half-written file stays beside the
// target.
//
// On POSIX systems, with a temporary file, the handler itself removes it
// (unlink and _exit are async-signal-safe) and ends the program at once,
// whatever the threads are doing. Without one (the results stream to
// standard output or a device) a command that ends itself where its output
// is whole (the batch, after the last whole row) has the signal only
// recorded, so no record is cut, and a second signal ends it at once; any
// other command ends at once. On Windows the handler runs on a thread of its
// own and an open file cannot be removed, so for the batch it only records
// the signal, which the batch looks at (PendingInterrupt) to end the program
// itself; any other command ends at once.
#pragma once

#include <filesystem>

// Installs the handlers of those signals (SIGINT and SIGTERM on Windows), except for a signal that
// is ignored on entry (a command started in the background by a shell ignores SIGINT), which stays
// ignored. record: a signal that finds no temporary file to remove (on Windows, any signal) is only
// recorded, for a command that looks at it and ends itself where its output is whole (the batch);
// once asked for, it holds. Otherwise such a signal ends the program at once.
void CatchInterrupts(bool record = false);

// The file the handler removes; an empty path for none.
void SetInterruptedFile(const std::filesystem::path& path);

// The signal that arrived and was not yet acted on, or 0 (a POSIX handler
// with a temporary file registered ends the program itself).
int PendingInterrupt();

// Holds the caught signals back (POSIX systems; nothing on Windows) until
// ReleaseInterrupts, so that a rename and the forgetting of its temporary file
// happen together. Only for a thread that runs alone; not nested.
void HoldInterrupts();
void ReleaseInterrupts();
