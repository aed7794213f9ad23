// Numbered streams of the uniform generator: a jump of stream * 2^40 draws
// from the fixed start, by modular exponentiation of each component's
// multiplier.
#include "random_stream.h"

#include "uniform_random.h"

namespace {

// The components' multipliers and moduli (see uniform_random.cpp).
constexpr std::uint64_t Multiplier_1 = 40014;
constexpr std::uint64_t Modulus_1 = 2147483563;
constexpr std::uint64_t Multiplier_2 = 40692;
constexpr std::uint64_t Modulus_2 = 2147483399;

// a * b mod m for a, b < m < 2^31: the product stays below 2^62.
std::uint64_t Multiply_mod(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
    return a * b % m;
}

// a^e mod m by binary exponentiation.
std::uint64_t Power_mod(std::uint64_t a, std::uint64_t e, std::uint64_t m) {
    std::uint64_t result = 1;
    std::uint64_t base = a % m;
    while (e > 0) {
        if ((e & 1) != 0) {
            result = Multiply_mod(result, base, m);
        }
        base = Multiply_mod(base, base, m);
        e >>= 1;
    }
    return result;
}

// The state word s advanced stream * 2^40 steps of s -> a s mod m:
// s * (a^(2^40))^stream mod m.
std::int32_t Jump(std::int32_t s, std::uint32_t stream, std::uint64_t a, std::uint64_t m) {
    std::uint64_t spacing = a % m;
    for (int i = 0; i < Stream_spacing_log2; ++i) {
        spacing = Multiply_mod(spacing, spacing, m);
    }
    const std::uint64_t factor = Power_mod(spacing, stream, m);
    return static_cast<std::int32_t>(Multiply_mod(static_cast<std::uint64_t>(s), factor, m));
}

} // namespace

void Uniform_random_stream_seeds(std::uint32_t stream, std::int32_t& seed_1, std::int32_t& seed_2) {
    seed_1 = Jump(Seed_1_start, stream, Multiplier_1, Modulus_1);
    seed_2 = Jump(Seed_2_start, stream, Multiplier_2, Modulus_2);
}

void Start_uniform_random_stream(std::uint32_t stream) {
    Reset_uniform_random();
    if (stream != 0) {
        Uniform_random_stream_seeds(stream, Seed_1, Seed_2);
    }
}
