// The checksum of an input file that ties the parts of a sharded run to the
// same input: the 64-bit FNV-1a hash of the file's bytes (Fowler, Noll and
// Vo; offset basis 14695981039346656037, prime 1099511628211), as 16
// lower-case hexadecimal digits. It tells files apart that differ by
// accident (another export, an edited row); it is no defence against a
// file made on purpose to collide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The hash of bytes, continued from hash (start with FnvOffsetBasis).
inline constexpr std::uint64_t FnvOffsetBasis = 14695981039346656037ull;
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash = FnvOffsetBasis);

// A hash as the checksum writes it: 16 lower-case hexadecimal digits.
std::string ChecksumText(std::uint64_t hash);

// The checksum of the file at path, read in binary; false with error set
// when it cannot be read.
bool FileChecksum(const std::string& path, std::string& checksum, std::string& error);
