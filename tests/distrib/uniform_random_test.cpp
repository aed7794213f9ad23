// The combined generator: its first states from the start values, the reset,
// the largest deviate and the per-thread state.
#include <gtest/gtest.h>

#include <thread>

#include "distrib/uniform_random.h"

namespace {

// The expected outcome of one draw: both state words afterwards, the combined integer z, and z
// scaled to a deviate. In the first step 415845629 - 1442593794 is negative, so 2147483562 is
// added, giving z = 1120735397 and about 0.52188.
struct Step {
    std::int32_t seed_1;
    std::int32_t seed_2;
    std::int32_t z;
    double result;
};

// Each state word is also checked against the plain modular recurrence.
constexpr Step First_steps[] = {
    {415845629, 1442593794, 1120735397, 0.5218831019},
    {944352682, 567953783, 376398899, 0.1752744006},
    {207443000, 2106481197, 248445365, 0.1156913916},
    {600231005, 132997239, 467233766, 0.2175726829},
    {187265478, 265483908, 2069265132, 0.9635766914},
};

// Needs a generator that has just been reset, because the recurrence kept alongside it begins at
// the start values.
void Expect_first_steps() {
    // 64 bits are needed here: a product such as 40014 * 2147483562 is about 8.6e13.
    std::int64_t s1 = Seed_1_start;
    std::int64_t s2 = Seed_2_start;
    for (const Step& step : First_steps) {
        const long double result = Uniform_random();
        s1 = 40014 * s1 % 2147483563;
        s2 = 40692 * s2 % 2147483399;
        EXPECT_EQ(Seed_1, step.seed_1);
        EXPECT_EQ(Seed_2, step.seed_2);
        EXPECT_EQ(Seed_1, s1);
        EXPECT_EQ(Seed_2, s2);
        EXPECT_EQ(result, static_cast<long double>(step.z) * 4.656613e-10L);
        EXPECT_NEAR(static_cast<double>(result), step.result, 1e-10);
    }
}

TEST(UniformRandom, FirstFiveStepsFromTheStartValuesAndAgainAfterAReset) {
    Reset_uniform_random();
    EXPECT_EQ(Seed_1, 897183450);
    EXPECT_EQ(Seed_2, 1841323562);
    Expect_first_steps();
    // Moves the state well away, so the second pass can succeed only if the reset restores both
    // words.
    for (int i = 0; i < 1000; ++i) {
        Uniform_random();
    }
    Reset_uniform_random();
    Expect_first_steps();
}

TEST(UniformRandom, EqualStatesGiveTheLargestDeviate) {
    // Both components step to 123456789: z = 0 is replaced by 2147483562.
    Seed_1 = 1536472994;
    Seed_2 = 1419045625;
    const long double result = Uniform_random();
    EXPECT_EQ(Seed_1, 123456789);
    EXPECT_EQ(Seed_2, 123456789);
    EXPECT_EQ(result, 2147483562.0L * 4.656613e-10L);
    // The scale factor is slightly below 1 / 2147483563, which keeps even the largest z under 1.
    EXPECT_LT(result, 1);
    Reset_uniform_random();
}

TEST(UniformRandom, DeviatesStayStrictlyInsideTheUnitInterval) {
    Reset_uniform_random();
    long double low = 1;
    long double high = 0;
    for (int i = 0; i < 200000; ++i) {
        const long double u = Uniform_random();
        low = u < low ? u : low;
        high = u > high ? u : high;
    }
    EXPECT_GT(low, 0);
    EXPECT_LT(high, 1);
    // About 20 of the 200000 deviates are expected within 1e-4 of each end, and the reset makes
    // the sequence the same on every run.
    EXPECT_LT(low, 1e-4);
    EXPECT_GT(high, 1 - 1e-4);
    Reset_uniform_random();
}

TEST(UniformRandom, EachThreadStartsFromTheStartValues) {
    Reset_uniform_random();
    // These draws move this thread's state on, so a worker sharing it would get the third deviate
    // instead of the first.
    Uniform_random();
    Uniform_random();
    long double first_on_thread = 0;
    std::thread worker([&first_on_thread] { first_on_thread = Uniform_random(); });
    // The worker writes through a reference to a local variable, so it has to finish before the
    // value is read.
    worker.join();
    EXPECT_EQ(first_on_thread, static_cast<long double>(First_steps[0].z) * 4.656613e-10L);
    EXPECT_EQ(Seed_1, First_steps[1].seed_1); // this thread's state is untouched
    Reset_uniform_random();
}

} // namespace
