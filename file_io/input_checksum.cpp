/*
 * Folds each byte into a running hash.
 */
#include "file_io/input_checksum.h"

std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash) {
    constexpr std::uint64_t Prime = 1099511628211ull;
    for (const char c : bytes) {
        // The cast keeps bytes above 127 from sign-extending into the upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= Prime;
    }
    return hash;
}
