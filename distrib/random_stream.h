// Numbered streams of the library's uniform generator, for a user's choice of
// seed and for anything else that needs independent, reproducible sequences.
//
// Stream S is the generator's fixed sequence entered S * 2^40 draws after its
// fixed start: each component of L'Ecuyer's combined generator (L'Ecuyer 1988,
// Comm. ACM 31, 742-749) is a multiplicative congruential generator
// s -> a s mod m, so jumping j draws ahead is s -> a^j s mod m, computed
// exactly by binary exponentiation in 64-bit integers. Stream 0 is the fixed
// start itself.
//
// Why no two streams share a draw. The combined generator's period is
// P = (m1 - 1)(m2 - 1)/2 = 2305842648436451838 (m1 - 1 = 2147483562 and
// m2 - 1 = 2147483398 have 2 as their greatest common divisor and both
// multipliers are primitive roots of their moduli), so the draws at
// positions i and j of the sequence are the same state only when
// i = j mod P. Stream S occupies positions [S 2^40, S 2^40 + D), D the
// deviates the analysis draws, and the analyses check D <= 2^40
// (Check_stream_draws: an analysis that would draw more stops with an
// error instead). For 0 <= S < S' <= Max_stream_seed the intervals lie in
// [0, (Max_stream_seed + 1) 2^40) = [0, 2097151 * 2^40), which is below P
// (P / 2^40 = 2097151.67), so no position is reduced modulo P, and they are
// disjoint because S' 2^40 >= S 2^40 + 2^40 >= S 2^40 + D. Seeds beyond
// Max_stream_seed are refused: with S up to 2^32 the starts wrapped around
// the period, and S and S + 134217707 started 688,000 draws apart
// (2^40 * 134217707 = -688000 mod P).
#pragma once

#include <cstdint>

// The draws between the starts of consecutive streams, as a power of two.
inline constexpr int Stream_spacing_log2 = 40;

// The largest stream (seed) whose draws stay clear of every other's.
inline constexpr std::uint32_t Max_stream_seed = 2097150;

// The most deviates one analysis may draw from its stream.
inline constexpr std::uint64_t Stream_draws_limit = std::uint64_t{1} << Stream_spacing_log2;

// EArgumentError for a stream above Max_stream_seed, in the user's terms.
void Check_stream_seed(std::uint64_t stream);

// EMathError when the calling thread has drawn more than Stream_draws_limit
// deviates since its draw count (Uniform_draws) stood at `before`.
void Check_stream_draws(std::uint64_t before);

// The two state words at the start of stream `stream` (Check_stream_seed
// first).
void Uniform_random_stream_seeds(std::uint32_t stream, std::int32_t& seed_1, std::int32_t& seed_2);

// Sets the calling thread's generator to the start of stream `stream`
// (Reset_uniform_random for stream 0; Check_stream_seed first).
void Start_uniform_random_stream(std::uint32_t stream);
