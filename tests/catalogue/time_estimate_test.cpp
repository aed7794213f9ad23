// The estimate of a run's time from its progress, at given instants.
#include "catalogue/time_estimate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using TClock = TTimeEstimate::TClock;

TClock::time_point At(double seconds) {
    return TClock::time_point{} +
           std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
}

// Nothing before the timed sample or without a fraction done; then
// elapsed / fraction, and the time left as its rest.
TEST(TimeEstimate, TotalIsElapsedOverFractionOnceTheSampleIsTimed) {
    const TTimeEstimate estimate(At(0));
    EXPECT_FALSE(estimate.TotalSeconds(0.5, At(1.9)));
    EXPECT_FALSE(estimate.TotalSeconds(0, At(10)));
    EXPECT_FALSE(estimate.TotalSeconds(-0.1, At(10)));
    ASSERT_TRUE(estimate.TotalSeconds(0.01, At(3)));
    EXPECT_DOUBLE_EQ(300, *estimate.TotalSeconds(0.01, At(3)));
    EXPECT_DOUBLE_EQ(297, *estimate.SecondsLeft(0.01, At(3)));
    EXPECT_DOUBLE_EQ(0, *estimate.SecondsLeft(1, At(3)));
}

// A run estimated above a minute is announced once, when the estimate first
// passes the minute; a short run never is.
TEST(TimeEstimate, ALongRunIsAnnouncedOnce) {
    TTimeEstimate estimate(At(0));
    EXPECT_FALSE(estimate.Announcement(0.001, At(1)));   // before the sample
    EXPECT_FALSE(estimate.Announcement(0.1, At(2)));     // 20 s in all
    ASSERT_TRUE(estimate.Announcement(0.01, At(3)));     // 300 s
    EXPECT_FALSE(estimate.Announcement(0.001, At(4)));   // said already
    TTimeEstimate short_run(At(0));
    for (double t = 2; t <= 50; t += 4) {
        EXPECT_FALSE(short_run.Announcement(t / 50, At(t)));
    }
    TTimeEstimate long_run(At(0));
    EXPECT_EQ("This run will take about 5 minutes.", *long_run.Announcement(0.01, At(3)));
}

TEST(TimeEstimate, DurationsAsAPersonSaysThem) {
    const struct {
        double Seconds;
        const char* Text;
    } cases[] = {
        {0.2, "about 1 second"},     {4.3, "about 5 seconds"},    {42, "about 40 seconds"},
        {56, "about 1 minute"},      {89, "about 1 minute"},      {95, "about 2 minutes"},
        {12.4 * 60, "about 12 minutes"}, {2.6 * 3600, "about 2.5 hours"},
        {13.4 * 3600, "about 13 hours"}, {3.2 * 86400, "about 3 days"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Text, DurationText(c.Seconds)) << c.Seconds;
    }
}

} // namespace
