// Numbered generator streams: stream 0 is the fixed start, every stream is a
// valid state of both components, and a stream's start is the fixed sequence
// jumped ahead, which is checked here on the components' own recurrences.
#include "distrib/random_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "distrib/uniform_random.h"

namespace {

// s * a^e mod m by e steps of the recurrence (small e only).
std::int64_t Step(std::int64_t s, std::int64_t a, std::int64_t m, std::int64_t e) {
    for (std::int64_t i = 0; i < e; ++i) {
        s = s * a % m;
    }
    return s;
}

TEST(RandomStream, StreamZeroIsTheFixedStart) {
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
    Uniform_random_stream_seeds(0, s1, s2);
    EXPECT_EQ(Seed_1_start, s1);
    EXPECT_EQ(Seed_2_start, s2);
    Seed_1 = 5;
    Start_uniform_random_stream(0);
    EXPECT_EQ(Seed_1_start, Seed_1);
    EXPECT_EQ(Seed_2_start, Seed_2);
}

TEST(RandomStream, StreamsAreDistinctValidStates) {
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (std::uint32_t stream = 1; stream <= 2000; ++stream) {
        std::int32_t s1 = 0;
        std::int32_t s2 = 0;
        Uniform_random_stream_seeds(stream, s1, s2);
        ASSERT_GE(s1, 1);
        ASSERT_LE(s1, 2147483562);
        ASSERT_GE(s2, 1);
        ASSERT_LE(s2, 2147483398);
        EXPECT_TRUE(seen.insert({s1, s2}).second) << stream;
    }
    std::int32_t a1 = 0;
    std::int32_t a2 = 0;
    // The largest seed whose stream stays clear of every other's (larger
    // ones wrapped round the period and are refused).
    Uniform_random_stream_seeds(Max_stream_seed, a1, a2);
    EXPECT_GE(a1, 1);
    EXPECT_GE(a2, 1);
}

// The jump is multiplicative: stream 2's state is stream 1's state advanced
// by the same factor as stream 1's is from the start. With c = a^(2^40) the
// factor, stream k is start * c^k; so stream1^2 = start * stream2 (mod m).
TEST(RandomStream, JumpsComposeAsTheRecurrenceDoes) {
    std::int32_t one_1 = 0, one_2 = 0, two_1 = 0, two_2 = 0;
    Uniform_random_stream_seeds(1, one_1, one_2);
    Uniform_random_stream_seeds(2, two_1, two_2);
    const std::int64_t m1 = 2147483563;
    const std::int64_t m2 = 2147483399;
    EXPECT_EQ(static_cast<std::int64_t>(one_1) * one_1 % m1,
              static_cast<std::int64_t>(Seed_1_start) * two_1 % m1);
    EXPECT_EQ(static_cast<std::int64_t>(one_2) * one_2 % m2,
              static_cast<std::int64_t>(Seed_2_start) * two_2 % m2);
    // One draw from a stream's start advances each component by one step of
    // its own recurrence.
    Start_uniform_random_stream(1);
    (void)Uniform_random();
    EXPECT_EQ(Step(one_1, 40014, m1, 1), Seed_1);
    EXPECT_EQ(Step(one_2, 40692, m2, 1), Seed_2);
}

} // namespace
