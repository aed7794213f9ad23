#include "cli/file_checksum.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "cli/input_file.h"

std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash) {
    constexpr std::uint64_t Prime = 1099511628211ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= Prime;
    }
    return hash;
}

bool FileChecksum(const std::string& path, std::string& checksum, std::string& error) {
    std::ifstream in;
    if (!OpenInputFile(path, in, error))
        return false;
    std::vector<char> buffer(1 << 16);
    std::uint64_t hash = FnvOffsetBasis;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        hash = Fnv1a64(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())),
                       hash);
    }
    if (in.bad()) {
        error = path + " could not be read";
        return false;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    checksum = text;
    return true;
}
