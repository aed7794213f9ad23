/*
 * Checks that jumping the two-component generator ahead gives the state that drawing one deviate
 * at a time reaches. The first test walks from three starts, among them the smallest and largest
 * states, and compares the walk with the jump. The second uses jumps alone to show that they add
 * up and that streams lie one stride apart.
 */
#include "distrib/uniform_random_streams.h"

#include <gtest/gtest.h>

#include "distrib/uniform_random.h"

namespace {

TEST(UniformRandomStreams, JumpEqualsThatManyDraws) {
    for (const TUniformState start :
         {UniformStartState, TUniformState{1, 1}, TUniformState{2147483562, 2147483398}}) {
        SetUniformState(start);
        for (int step = 0; step <= 5000; ++step) {
            if (step % 997 == 0 || step < 3) {
                EXPECT_EQ(AdvanceUniformState(start, static_cast<std::uint64_t>(step)),
                          CurrentUniformState())
                    << step;
            }
            (void)Uniform_random();
        }
    }
}

TEST(UniformRandomStreams, StreamsAreStrideApartAndJumpsCompose) {
    const TUniformState base{123456789, 987654321};
    EXPECT_EQ(UniformStreamStart(base, 0), base);
    // Stream s + 1 is one stride after stream s, and jumps add.
    for (std::uint64_t s : {0ULL, 1ULL, 7ULL, 123456ULL, 33'000'000ULL}) {
        EXPECT_EQ(UniformStreamStart(base, s + 1),
                  AdvanceUniformState(UniformStreamStart(base, s), UniformStreamStride))
            << s;
    }
    EXPECT_EQ(AdvanceUniformState(AdvanceUniformState(base, 1'000'003), 5'000'000'017ULL),
              AdvanceUniformState(base, 5'001'000'020ULL));
    // Each component has period modulus - 1.
    EXPECT_EQ(AdvanceUniformState(base, 2147483562ULL * 2147483398ULL), base);
    // One period of the first component moves the second by 2147483562 - 2147483398 = 164 steps,
    // so the whole state has not returned.
    EXPECT_NE(AdvanceUniformState(base, 2147483562ULL), base);
}

} // namespace
