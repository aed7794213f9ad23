// The one way the command line writes a file (-o of every command, a shard's
// part, a merge's output, a slurm script): the user's file is never left
// empty, half written, loosened or turned into something else.
//
// A regular file (or a new one) is written beside itself under a temporary
// name, in the same folder, and renamed over the target only once the whole
// output is written: every write, the flush, the sync to the disk (fsync, or
// _commit on Windows) and the close are checked, and the rename is the last
// step (rename, or MoveFileExW on Windows). A failure or an interrupt
// (interrupted_output.h) removes the temporary file and leaves the target as
// it was, with a message in the user's terms ("the disk is full:
// results.txt was not changed").
//
// A symbolic link is followed, so the file it points to is replaced and the
// link stays a link. An existing file keeps its permission bits (and owner
// and group when the program runs as root). A new file is readable by its
// owner only (0600): what the command line writes holds a patient's scores
// or results; a file for others (a script) asks for the umask's mode. A
// device, a FIFO or any other non-regular target is opened and written
// directly.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// Who may read a new file.
enum class TNewFileAccess {
    Owner,    // 0600: a patient's data
    UmaskMode // 0666 under the umask: a script or a log
};

class TSafeOutput {
public:
    TSafeOutput();
    ~TSafeOutput(); // abandons an output that was not committed
    TSafeOutput(const TSafeOutput&) = delete;
    TSafeOutput& operator=(const TSafeOutput&) = delete;

    // Prepares the output for target (UTF-8, as typed); false with a message
    // ("cannot write results.txt: permission denied") when it cannot be.
    bool Open(const std::string& target, std::string& error,
              TNewFileAccess access = TNewFileAccess::Owner);
    // Where the output goes until Commit; a failed write sets its badbit.
    std::ostream& Stream();

    // Makes the written output the target's content: checks every write,
    // flushes, syncs and closes the temporary file and renames it over the
    // target (a direct output: flushes and closes). False with a message when
    // the output could not be made whole; the temporary file is then removed.
    bool Commit(std::string& error);

    // Removes the temporary file; the target stays as it was. A direct output
    // keeps what was written.
    void Abandon();

    // Abandons the output after a write failed; what failed, in the terms of
    // Commit's message.
    std::string AbandonFailed();

    // The temporary file ("" for a direct output).
    const std::filesystem::path& PartialPath() const { return partial_; }

private:
    class TBuffer;
    std::string Failure(int code) const;
    std::string name_;              // the target as the user gave it
    std::filesystem::path target_;  // the file written, symbolic links followed
    std::filesystem::path partial_; // the temporary file beside it; empty when direct
    bool existed_ = false;
    std::unique_ptr<TBuffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    bool done_ = false;
};

// What an error number means for a file being written, in the user's terms
// ("the disk is full").
std::string WriteErrorText(int code);
