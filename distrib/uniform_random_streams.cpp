// Jump-ahead of L'Ecuyer's combined generator by modular exponentiation of
// each component's multiplier.
#include "uniform_random_streams.h"

#include "uniform_random.h"

namespace {

constexpr std::uint64_t Modulus1 = 2147483563;
constexpr std::uint64_t Multiplier1 = 40014;
constexpr std::uint64_t Modulus2 = 2147483399;
constexpr std::uint64_t Multiplier2 = 40692;

// a^e mod m by binary exponentiation. Every operand is below m < 2^31, so
// each product stays below 2^62.
std::uint64_t PowerMod(std::uint64_t a, std::uint64_t e, std::uint64_t m) {
    std::uint64_t result = 1;
    std::uint64_t base = a % m;
    while (e > 0) {
        if (e & 1) {
            result = result * base % m;
        }
        base = base * base % m;
        e >>= 1;
    }
    return result;
}

std::int32_t Advance(std::int32_t seed, std::uint64_t steps, std::uint64_t a, std::uint64_t m) {
    return static_cast<std::int32_t>(PowerMod(a, steps, m) * static_cast<std::uint64_t>(seed) % m);
}

} // namespace

TUniformState AdvanceUniformState(TUniformState state, std::uint64_t steps) {
    return TUniformState{Advance(state.Seed1, steps, Multiplier1, Modulus1),
                         Advance(state.Seed2, steps, Multiplier2, Modulus2)};
}

TUniformState JumpUniformState(TUniformState base, int stride_log2, std::uint64_t count) {
    // a^(2^stride_log2) by squaring, then its count-th power: the exponent
    // stride * count could exceed 64 bits for large counts.
    std::uint64_t factor1 = Multiplier1;
    std::uint64_t factor2 = Multiplier2;
    for (int i = 0; i < stride_log2; ++i) {
        factor1 = factor1 * factor1 % Modulus1;
        factor2 = factor2 * factor2 % Modulus2;
    }
    factor1 = PowerMod(factor1, count, Modulus1);
    factor2 = PowerMod(factor2, count, Modulus2);
    return TUniformState{
        static_cast<std::int32_t>(factor1 * static_cast<std::uint64_t>(base.Seed1) % Modulus1),
        static_cast<std::int32_t>(factor2 * static_cast<std::uint64_t>(base.Seed2) % Modulus2)};
}

TUniformState UniformStreamStart(TUniformState base, std::uint64_t stream) {
    return JumpUniformState(base, UniformStreamStrideLog2, stream);
}

TUniformState CurrentUniformState() {
    return TUniformState{Seed_1, Seed_2};
}

void SetUniformState(TUniformState state) {
    Seed_1 = state.Seed1;
    Seed_2 = state.Seed2;
}
