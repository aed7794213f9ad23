// Independent streams of the library's uniform generator, for Monte Carlo work
// split into runs that may execute in any order on any thread.
//
// L'Ecuyer's generator combines two multiplicative congruential components,
// s1 <- 40014 s1 mod 2147483563 and s2 <- 40692 s2 mod 2147483399. Advancing a
// component by j steps multiplies it by a^j mod m, which binary (square and
// multiply) exponentiation finds in about 2 log2(j) multiplications of 64-bit
// integers; the result is exact. Advancing both components by the same j
// advances the combined generator by j deviates (L'Ecuyer 1988, section 4;
// L'Ecuyer and Cote 1991 use the same jump-ahead to split the sequence).
//
// Stream s starts UniformStreamStride * s deviates after a base state, so
// streams are disjoint stretches of one sequence as long as none draws more
// than 2^36 (about 6.9e10) deviates. The combined period is about 2.3e18, so
// up to 3.3e7 streams fit before the sequence wraps.
#pragma once

#include "uniform_random.h"
#include <cstdint>

// The two state words of the generator (see uniform_random.h).
struct TUniformState {
    std::int32_t Seed1 = 0;
    std::int32_t Seed2 = 0;

    friend bool operator==(const TUniformState&, const TUniformState&) = default;
};

inline constexpr int UniformStreamStrideLog2 = 36;
inline constexpr std::uint64_t UniformStreamStride = std::uint64_t{1} << UniformStreamStrideLog2;

// The fixed start of the generator.
inline constexpr TUniformState UniformStartState{Seed_1_start, Seed_2_start};

// The state that steps draws of Uniform_random would reach from state.
TUniformState AdvanceUniformState(TUniformState state, std::uint64_t steps);

// base advanced by 2^stride_log2 * count deviates, computed as
// (a^(2^stride_log2))^count so that the jump may exceed 2^64 draws.
TUniformState JumpUniformState(TUniformState base, int stride_log2, std::uint64_t count);

// The start of stream `stream` after base: base advanced by
// UniformStreamStride * stream deviates.
TUniformState UniformStreamStart(TUniformState base, std::uint64_t stream);

// The calling thread's generator state, and setting it.
TUniformState CurrentUniformState();
void SetUniformState(TUniformState state);
