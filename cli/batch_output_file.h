// The file named by "tarvelin-cli batch -o": written so that the user's file
// is never left half written, loosened or turned into something else.
//
// A regular file (or a new one) is written beside itself under a temporary
// name and renamed over the target only once the batch is complete; a batch
// that fails or is interrupted removes the temporary file and leaves the
// target as it was. A symbolic link is followed, so the file it points to is
// replaced and the link stays a link. The replacement keeps the old file's
// permission bits (and owner and group when the program runs as root); a new
// file gets the mode the umask gives. A device, a FIFO or any other
// non-regular target is opened and written directly.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

class TBatchOutputFile {
public:
    TBatchOutputFile() = default;
    ~TBatchOutputFile(); // abandons an output that was not committed
    TBatchOutputFile(const TBatchOutputFile&) = delete;
    TBatchOutputFile& operator=(const TBatchOutputFile&) = delete;

    // Prepares the output for target; false with a message on failure.
    bool Open(const std::string& target, std::string& error);
    std::ostream& Stream() { return stream_; }

    // Makes the written output the target's content: closes the temporary
    // file and renames it over the target, or flushes a direct output. False
    // with a message when the output could not be written or renamed; the
    // temporary file is then removed.
    bool Commit(std::string& error);

    // Removes the temporary file; the target stays as it was. A direct output
    // keeps what was written.
    void Abandon();

    // The temporary file ("" for a direct output), for the interrupt handler.
    const std::filesystem::path& PartialPath() const { return partial_; }

private:
    std::filesystem::path target_;  // the file written, symbolic links followed
    std::filesystem::path partial_; // the temporary file beside it; empty when direct
    std::ofstream stream_;
    bool done_ = false;
};
