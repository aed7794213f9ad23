// Numbered streams of the library's uniform generator, for a user's choice of
// seed and for anything else that needs independent, reproducible sequences.
//
// Stream S is the generator's fixed sequence entered S * 2^40 draws after its
// fixed start: each component of L'Ecuyer's combined generator (L'Ecuyer 1988,
// Comm. ACM 31, 742-749) is a multiplicative congruential generator
// s -> a s mod m, so jumping j draws ahead is s -> a^j s mod m, computed
// exactly by binary exponentiation in 64-bit integers. Streams are therefore
// 2^40 (about 1.1e12) deviates apart along the same sequence, far more than
// any analysis draws, and do not overlap for the first 2^20 stream numbers
// (the combined period is about 2.3e18, about 2^61). Stream 0 is the fixed
// start itself.
#pragma once

#include <cstdint>

// The draws between the starts of consecutive streams, as a power of two.
inline constexpr int Stream_spacing_log2 = 40;

// The two state words at the start of stream `stream`.
void Uniform_random_stream_seeds(std::uint32_t stream, std::int32_t& seed_1, std::int32_t& seed_2);

// Sets the calling thread's generator to the start of stream `stream`
// (Reset_uniform_random for stream 0).
void Start_uniform_random_stream(std::uint32_t stream);
