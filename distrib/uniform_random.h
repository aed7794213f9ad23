// The library's one source of uniform deviates: L'Ecuyer's combined
// multiplicative linear congruential generator (L'Ecuyer 1988, Comm. ACM 31,
// 742-749), without a shuffle table, each component advanced by Schrage's
// decomposition so that no intermediate value leaves the 32-bit range.
//
// The state is two visible integers so that the analysis can restart the
// sequence. Each thread has its own state, started from the same values, so a
// case analysed on any thread draws the same sequence.
#pragma once

#include <cstdint>

inline constexpr std::int32_t Seed_1_start = 897183450;  // 0x3579EEDA
inline constexpr std::int32_t Seed_2_start = 1841323562; // 0x6DC05E2A

extern thread_local constinit std::int32_t Seed_1; // 1 .. 2147483562
extern thread_local constinit std::int32_t Seed_2; // 1 .. 2147483398

// The deviates drawn on this thread since it was last set to 0; callers that
// must keep within a stretch of the sequence set it to 0 and read it after.
extern thread_local constinit std::uint64_t Uniform_draws;

// Sets Seed_1 and Seed_2 back to their start values.
void Reset_uniform_random();

// A deviate strictly between 0 and 1 (about 4.66e-10 to 0.9999999872); advances
// both state words by one step.
long double Uniform_random();
