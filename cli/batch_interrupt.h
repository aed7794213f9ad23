// Ctrl+C (SIGINT) and SIGTERM during a batch: the temporary output file is
// removed and the program ends with status 128 + the signal's number (130 for
// Ctrl+C, 143 for SIGTERM), so that no half-written file stays beside the
// target.
//
// On POSIX systems the handler itself removes the file (unlink and _exit are
// async-signal-safe) and ends the program at once, whatever the threads are
// doing. On Windows the handler runs on a thread of its own and an open file
// cannot be removed, so it only records the signal; the batch's thread looks
// at it between rows (PendingInterrupt) and ends the program itself.
#pragma once

#include <filesystem>

// Installs the handlers of SIGINT and SIGTERM, except for a signal that is
// ignored on entry (a command started in the background by a shell ignores
// SIGINT), which stays ignored.
void CatchBatchInterrupts();

// The file the handler removes; an empty path for none.
void SetInterruptedFile(const std::filesystem::path& path);

// The signal that arrived and was not yet acted on, or 0 (always 0 on POSIX
// systems, where the handler ends the program itself).
int PendingInterrupt();

// Holds SIGINT and SIGTERM back (POSIX systems; nothing on Windows) until
// ReleaseInterrupts, so that a rename and the forgetting of its temporary file
// happen together. Only for a thread that runs alone; not nested.
void HoldInterrupts();
void ReleaseInterrupts();
