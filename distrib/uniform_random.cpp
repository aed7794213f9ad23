// L'Ecuyer's combined multiplicative linear congruential generator
// (L'Ecuyer 1988, Comm. ACM 31, 742-749), without a shuffle table. Each
// component is advanced by Schrage's decomposition of its modulus,
// m = q * a + r with r < q, so that a * (s mod q) - r * (s div q) stays
// within the 32-bit signed range.
#include "uniform_random.h"

thread_local constinit std::int32_t Seed_1 = Seed_1_start;
thread_local constinit std::int32_t Seed_2 = Seed_2_start;
thread_local constinit std::uint64_t Uniform_draws = 0;

void Reset_uniform_random() {
    Seed_1 = Seed_1_start;
    Seed_2 = Seed_2_start;
}

long double Uniform_random() {
    ++Uniform_draws;
    // First component: 40014 * Seed_1 mod 2147483563, 2147483563 = 53668 * 40014 + 12211.
    std::int32_t k = Seed_1 / 53668;
    Seed_1 = 40014 * (Seed_1 - k * 53668) - 12211 * k;
    if (Seed_1 < 0) {
        Seed_1 += 2147483563;
    }
    // Second component: 40692 * Seed_2 mod 2147483399, 2147483399 = 52774 * 40692 + 3791.
    k = Seed_2 / 52774;
    Seed_2 = 40692 * (Seed_2 - k * 52774) - 3791 * k;
    if (Seed_2 < 0) {
        Seed_2 += 2147483399;
    }
    // Combination: 1 <= z <= 2147483562, scaled by a constant slightly below
    // 1 / 2147483563, so the result is never 0 or 1.
    std::int32_t z = Seed_1 - Seed_2;
    if (z < 1) {
        z += 2147483562;
    }
    return static_cast<long double>(z) * 4.656613e-10L;
}
