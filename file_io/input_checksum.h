// The checksum of an input: the 64-bit FNV-1a hash of its bytes (Fowler,
// Noll and Vo; offset basis 14695981039346656037, prime 1099511628211). It
// tells inputs apart that differ by accident (another export, an edited
// row); it is no defence against a file made on purpose to collide.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::uint64_t FnvOffsetBasis = 14695981039346656037ull;

// The hash of bytes, continued from hash (start with FnvOffsetBasis).
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash = FnvOffsetBasis);
