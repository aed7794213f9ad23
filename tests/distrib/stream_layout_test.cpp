// The layout of the seeded streams: the generator's period is exactly the
// P the proofs use, every seed the program accepts lies within one period
// of the fixed start with room for its whole stretch, and the seeds beyond
// (where starts once wrapped round the period and came 688,000 draws apart)
// are refused.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/battery/battery_analysis.h"
#include "distrib/argument_checks.h"
#include "distrib/random_stream.h"
#include "distrib/uniform_random_streams.h"

namespace {

constexpr std::uint64_t Period = 2305842648436451838ull; // (m1 - 1)(m2 - 1) / 2

TEST(StreamLayout, ThePeriodIsExactlyP) {
    EXPECT_EQ(AdvanceUniformState(UniformStartState, Period), UniformStartState);
    // No proper divisor: P over each of its prime factors moves the state.
    for (const std::uint64_t prime : {2u, 3u, 7u, 19u, 31u, 631u, 1019u, 1789u, 81031u}) {
        ASSERT_EQ(Period % prime, 0u) << prime;
        EXPECT_FALSE(AdvanceUniformState(UniformStartState, Period / prime) == UniformStartState)
            << prime;
    }
}

TEST(StreamLayout, EverySeedsStretchFitsInOnePeriod) {
    // The single analyses: seeds 0 .. Max_stream_seed, 2^40 draws each.
    EXPECT_LE((std::uint64_t{Max_stream_seed} + 1) * Stream_draws_limit, Period);
    EXPECT_GT((std::uint64_t{Max_stream_seed} + 2) * Stream_draws_limit, Period);
    // The battery: at most 10^9 draws in blocks of 10^4, each block 2^36
    // draws long, within a seed's 2^53.
    const std::uint64_t blocks = (1'000'000'000 + BatteryBlockDraws - 1) / BatteryBlockDraws;
    EXPECT_LE(blocks * UniformStreamStride, std::uint64_t{1} << BatterySeedRegionLog2);
    EXPECT_LE((std::uint64_t{MaxBatterySeed} + 1) << BatterySeedRegionLog2, Period);
}

TEST(StreamLayout, SeedsBeyondTheLayoutAreRefused) {
    EXPECT_NO_THROW(Start_uniform_random_stream(Max_stream_seed));
    // 3 and 134217710 once started 688,000 draws apart.
    EXPECT_THROW(Start_uniform_random_stream(134217710), EArgumentError);
    EXPECT_THROW(Start_uniform_random_stream(Max_stream_seed + 1), EArgumentError);
    std::int32_t a = 0;
    std::int32_t b = 0;
    EXPECT_THROW(Uniform_random_stream_seeds(4294967295u, a, b), EArgumentError);
    TBatteryInputs in;
    in.Correlations = {1, .5, .5, 1};
    in.Draws = 1000;
    in.Seed = MaxBatterySeed + 1;
    EXPECT_THROW(RunBatteryAnalysis(in, TRunContext()), EArgumentError);
    in.Seed = MaxBatterySeed;
    EXPECT_NO_THROW(RunBatteryAnalysis(in, TRunContext()));
    Start_uniform_random_stream(0);
}

} // namespace
