#include "distributed/file_checksum.h"

#include <filesystem>
#include <system_error>

#include "file_io/input_file.h"
#include "file_io/utf8_path.h"

std::string ChecksumText(std::uint64_t hash) {
    std::string text(16, '0');
    for (int digit = 15; digit >= 0; --digit, hash >>= 4)
        text[static_cast<std::size_t>(digit)] = "0123456789abcdef"[hash & 15];
    return text;
}

bool FileChecksum(const std::string& path, std::string& checksum, std::string& error) {
    // A named pipe is refused before it is opened: the open would wait for
    // a writer, and what it gives can be read only once.
    std::error_code status_error;
    if (std::filesystem::is_fifo(PathFromUtf8(path), status_error)) {
        error = path + " is a named pipe: every shard reads the same input, so it must be a file";
        return false;
    }
    TBoundedInput input;
    if (!OpenInputFile(path, EInputKind::ShardInput, input, error))
        return false;
    std::streambuf& source = *input.Stream().rdbuf();
    char block[65536];
    try {
        while (source.sgetn(block, sizeof block) > 0) {
        }
    } catch (const std::exception& e) {
        error = input.Error().empty() ? std::string(e.what()) : input.Error();
        return false;
    }
    checksum = ChecksumText(input.Checksum());
    return true;
}
