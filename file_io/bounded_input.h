// The one way every door reads an input file: the controls, the batch's
// cases, the matrices, the study's grids, case files, part files and the
// state a search round follows. Only a regular file, a FIFO (a named pipe)
// or standard input is read; a folder, a device (/dev/zero) or a socket is
// refused by name. Each kind of input has a limit on its size (InputLimit),
// checked before anything is read when the file's size is known and again
// while reading, so that an endless or huge input is refused by name instead
// of filling the memory. Every byte read is hashed, so that a command that
// records its input's checksum reads the input once.
//
// An input past its limit ends the reading with EInputFileError, a read
// error (a file that vanished, /proc/self/mem) with the file buffer's own
// std::ios_base::failure: raised by the stream's buffer, either reaches a
// reader that calls the buffer itself (the CSV reader, the part reader), and
// sets badbit in an istream's own calls (getline, >>); Error() then says why
// in words that name the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>

enum class EInputKind {
    Controls,   // the controls' raw scores (read as a stream)
    BatchCases, // the batch's cases (read as a stream)
    Matrix,     // a correlation or covariance matrix
    Grid,       // a simulation study's grid
    CaseFile,   // a patient's case file
    Part,       // a shard's part file
    State,      // the state a round of a search follows (--after)
    ShardInput, // any input of a sharded run, read for its checksum (as a stream)
};

// The most bytes an input of kind may hold, and its kind in words ("a
// controls file"), for the messages.
std::uint64_t InputLimit(EInputKind kind);
std::string InputKindName(EInputKind kind);

// A limit in words: "64 MiB", "2 GiB".
std::string ByteSizeText(std::uint64_t bytes);

class EInputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBoundedInput {
public:
    TBoundedInput();
    ~TBoundedInput();
    TBoundedInput(const TBoundedInput&) = delete;
    TBoundedInput& operator=(const TBoundedInput&) = delete;

    // Opens file (shown as name in messages) as an input of kind; false with
    // a message naming it when it is no regular file or FIFO, cannot be
    // opened, or is larger than the limit.
    bool Open(const std::filesystem::path& file, const std::string& name, EInputKind kind,
              std::string& error);
    // Takes standard input (shown as "standard input") as an input of kind.
    void OpenStandardInput(EInputKind kind);

    // Closes the file (Windows replaces no file that is still open).
    void Close();

    // The input, read through the limit and the hash.
    std::istream& Stream();

    // Why the reading ended early (a read error, the limit), empty if it did not.
    const std::string& Error() const;
    // The bytes read so far, and their 64-bit FNV-1a hash.
    std::uint64_t BytesRead() const;
    std::uint64_t Checksum() const;
    // Whether the input is a regular file, which can be read again.
    bool IsRegularFile() const;
    const std::string& Name() const;

private:
    class TBuffer;
    std::unique_ptr<TBuffer> buffer_;
    std::unique_ptr<std::istream> stream_;
};

// The whole content of file as an input of kind: false with a message naming
// it when it cannot be opened, cannot be read to its end or is over the
// limit.
bool ReadBoundedFile(const std::filesystem::path& file, const std::string& name, EInputKind kind,
                     std::string& text, std::string& error);

// The whole content of an input already open (a file or standard input):
// false with the message when it cannot be read to its end or is over its
// limit.
bool ReadWholeInput(TBoundedInput& input, std::string& text, std::string& error);
