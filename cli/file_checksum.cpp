/*
 * Hashes data in memory and whole files, and writes a hash as text. FileChecksum reads in blocks
 * of 64 KiB and hands each block's result to the next as its start, so the block size has no
 * effect on the checksum.
 */
#include "cli/file_checksum.h"

#include <fstream>
#include <vector>

#include "cli/input_file.h"

std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash) {
    constexpr std::uint64_t Prime = 1099511628211ull;
    for (const char c : bytes) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= Prime;
    }
    return hash;
}

std::string ChecksumText(std::uint64_t hash) {
    std::string text(16, '0');
    // Filled from the right, so leading zeros stay: 255 ends in "00ff".
    for (int digit = 15; digit >= 0; --digit, hash >>= 4)
        text[static_cast<std::size_t>(digit)] = "0123456789abcdef"[hash & 15];
    return text;
}

bool FileChecksum(const std::string& path, std::string& checksum, std::string& error) {
    std::ifstream in;
    if (!OpenInputFile(path, in, error))
        return false;
    std::vector<char> buffer(1 << 16);
    std::uint64_t hash = FnvOffsetBasis;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // gcount, because the last block is usually shorter than the buffer.
        hash = Fnv1a64(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())),
                       hash);
    }
    if (in.bad()) {
        error = path + " could not be read";
        return false;
    }
    checksum = ChecksumText(hash);
    return true;
}
