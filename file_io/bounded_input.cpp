#include "file_io/bounded_input.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "file_io/input_checksum.h"

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

} // namespace

// The limits: the inputs read as a stream (the controls, the cases) may be
// as large as a spreadsheet's export of a large register gets; the inputs
// held whole in memory (a matrix, a grid, a case file, a part or a state)
// are bounded by what the program itself writes or a person types, many
// times over.
std::uint64_t InputLimit(EInputKind kind) {
    switch (kind) {
    case EInputKind::Controls:
    case EInputKind::BatchCases:
    case EInputKind::ShardInput:
        return 4 * GiB;
    case EInputKind::Matrix:
    case EInputKind::Grid:
        return 16 * MiB;
    case EInputKind::CaseFile:
        return 64 * MiB;
    case EInputKind::Part:
        return 4 * GiB;
    case EInputKind::State:
        return 64 * MiB;
    }
    return 16 * MiB;
}

std::string InputKindName(EInputKind kind) {
    switch (kind) {
    case EInputKind::Controls:
        return "a controls file";
    case EInputKind::BatchCases:
        return "a batch's cases file";
    case EInputKind::Matrix:
        return "a matrix file";
    case EInputKind::Grid:
        return "a study's grid file";
    case EInputKind::CaseFile:
        return "a case file";
    case EInputKind::Part:
        return "a part file";
    case EInputKind::State:
        return "a search's state file";
    case EInputKind::ShardInput:
        return "an input of a sharded run";
    }
    return "an input file";
}

std::string ByteSizeText(std::uint64_t bytes) {
    if (bytes >= GiB && bytes % GiB == 0)
        return std::to_string(bytes / GiB) + " GiB";
    if (bytes >= MiB && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The buffer between the file and its readers: blocks of 64 KiB from the
// file's own buffer (or standard input's), counted against the limit and
// hashed as they pass.
class TBoundedInput::TBuffer : public std::streambuf {
public:
    std::filebuf File;
    std::streambuf* Source = nullptr;
    std::string Name;
    EInputKind Kind = EInputKind::Controls;
    std::uint64_t Limit = 0;
    std::uint64_t Read = 0;
    std::uint64_t Hash = FnvOffsetBasis;
    bool Regular = false;
    std::string Error;

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!Error.empty())
            throw EInputFileError(Error);
        if (Source == nullptr)
            return traits_type::eof();
        std::streamsize got = 0;
        errno = 0;
        try {
            got = Source->sgetn(block_.data(), static_cast<std::streamsize>(block_.size()));
        } catch (const std::exception&) {
            // A read error: the file buffer raises it from the read itself,
            // with the system's reason in its code; it goes on to the reader.
            Error = "cannot read " + Name +
                    (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
            Source = nullptr;
            throw;
        }
        if (got <= 0)
            return traits_type::eof();
        const auto size = static_cast<std::uint64_t>(got);
        if (size > Limit - Read)
            Fail(Name + " is larger than the " + ByteSizeText(Limit) + " " + InputKindName(Kind) +
                 " may hold");
        Read += size;
        Hash = Fnv1a64(std::string_view(block_.data(), static_cast<std::size_t>(size)), Hash);
        setg(block_.data(), block_.data(), block_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

    // Where the reading stands (tellg), a return to a position of a regular
    // file (the controls are read in two passes) and its end (its length);
    // a pipe cannot seek,
    // and says so to tellg, so that its reader keeps what it needs of one
    // pass.
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override {
        if (!Regular)
            return pos_type(off_type(-1));
        if (offset == 0 && way == std::ios_base::cur && Error.empty())
            return pos_type(static_cast<off_type>(Read) - (egptr() - gptr()));
        if (way == std::ios_base::beg)
            return seekpos(pos_type(offset), which);
        if (way == std::ios_base::end && offset == 0) {
            // The file's length (a part file is checked in a pass of its
            // own before it is read): the end, which seekpos then takes.
            const pos_type end = File.pubseekoff(0, std::ios_base::end, std::ios_base::in);
            if (end == pos_type(off_type(-1)))
                return end;
            return seekpos(end, which);
        }
        return pos_type(off_type(-1));
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode) override {
        if (!Regular || Source != &File || !Error.empty() || position < 0)
            return pos_type(off_type(-1));
        if (File.pubseekpos(position, std::ios_base::in) == pos_type(off_type(-1)))
            return pos_type(off_type(-1));
        setg(block_.data(), block_.data(), block_.data());
        // Read again from there: the count and the hash restart with it (a
        // return to the start hashes the same bytes again).
        Read = static_cast<std::uint64_t>(static_cast<off_type>(position));
        Hash = FnvOffsetBasis;
        return position;
    }

private:
    [[noreturn]] void Fail(const std::string& message) {
        Error = message;
        Source = nullptr;
        throw EInputFileError(Error);
    }

    std::vector<char> block_ = std::vector<char>(std::size_t{1} << 16);
};

TBoundedInput::TBoundedInput()
    : buffer_(std::make_unique<TBuffer>()), stream_(std::make_unique<std::istream>(buffer_.get())) {
}

TBoundedInput::~TBoundedInput() = default;

bool TBoundedInput::Open(const std::filesystem::path& file, const std::string& name,
                         EInputKind kind, std::string& error) {
    TBuffer& b = *buffer_;
    b.Name = name;
    b.Kind = kind;
    b.Limit = InputLimit(kind);
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(file, status_error);
    if (status_error) {
        error = "cannot open " + name + ": " +
                (status.type() == std::filesystem::file_type::not_found
                     ? std::string(std::strerror(ENOENT))
                     : status_error.message());
        return false;
    }
    switch (status.type()) {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::fifo:
        break;
    case std::filesystem::file_type::directory:
        error = name + " is a folder, not a file";
        return false;
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        error = name + " is a device, not a file";
        return false;
    default:
        error = name + " is not a file that can be read (only files and named pipes are)";
        return false;
    }
    b.Regular = status.type() == std::filesystem::file_type::regular;
    if (b.Regular) {
        const std::uintmax_t size = std::filesystem::file_size(file, status_error);
        if (!status_error && size > b.Limit) {
            error = name + " is larger than the " + ByteSizeText(b.Limit) + " " +
                    InputKindName(kind) + " may hold";
            return false;
        }
    }
    errno = 0;
    if (b.File.open(file, std::ios::in | std::ios::binary) == nullptr) {
        error = "cannot open " + name + ": " + std::strerror(errno != 0 ? errno : ENOENT);
        return false;
    }
    b.Source = &b.File;
    return true;
}

void TBoundedInput::OpenStandardInput(EInputKind kind) {
    TBuffer& b = *buffer_;
    b.Name = "standard input";
    b.Kind = kind;
    b.Limit = InputLimit(kind);
    b.Source = std::cin.rdbuf();
}

void TBoundedInput::Close() {
    buffer_->File.close();
    buffer_->Source = nullptr;
}

std::istream& TBoundedInput::Stream() {
    return *stream_;
}

const std::string& TBoundedInput::Error() const {
    return buffer_->Error;
}

std::uint64_t TBoundedInput::BytesRead() const {
    return buffer_->Read;
}

std::uint64_t TBoundedInput::Checksum() const {
    return buffer_->Hash;
}

bool TBoundedInput::IsRegularFile() const {
    return buffer_->Regular;
}

const std::string& TBoundedInput::Name() const {
    return buffer_->Name;
}

bool ReadBoundedFile(const std::filesystem::path& file, const std::string& name, EInputKind kind,
                     std::string& text, std::string& error) {
    TBoundedInput input;
    if (!input.Open(file, name, kind, error))
        return false;
    return ReadWholeInput(input, text, error);
}

bool ReadWholeInput(TBoundedInput& input, std::string& text, std::string& error) {
    text.clear();
    std::streambuf& source = *input.Stream().rdbuf();
    char block[65536];
    try {
        for (;;) {
            const std::streamsize got = source.sgetn(block, sizeof block);
            if (got <= 0)
                break;
            text.append(block, static_cast<std::size_t>(got));
        }
    } catch (const std::exception& e) {
        error = input.Error().empty() ? std::string(e.what()) : input.Error();
        text.clear();
        return false;
    }
    return true;
}
