// The non-centrality search gives the recorded midpoint of the bisection that
// evaluated every comparison, bit for bit, over a table of cases.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/case_too_extreme.h"
#include "analysis/deficit_interval.h"

namespace {

struct TRecordedSearch {
    long double Df;
    double T;
    double P;
    long double Noncentrality;
    bool Found;
};

const TRecordedSearch Recorded[] = {
#include "recorded_noncentrality_searches.inc"
};

// The bits of an extended value that hold its number (the 80-bit x87 format
// pads to 16 bytes).
bool SameBits(long double a, long double b) {
    constexpr std::size_t bytes = sizeof(long double) > 10 ? 10 : sizeof(long double);
    return std::memcmp(&a, &b, bytes) == 0;
}

TEST(FindNoncentrality, GivesTheRecordedMidpointBitForBit) {
    for (const TRecordedSearch& c : Recorded) {
        SCOPED_TRACE(testing::Message() << "df " << static_cast<double>(c.Df) << ", t " << c.T
                                        << ", p " << c.P);
        if (!c.Found) {
            EXPECT_THROW(FindNoncentrality(c.Df, c.T, c.P), ECaseTooExtreme);
            continue;
        }
        const long double found = FindNoncentrality(c.Df, c.T, c.P);
        EXPECT_TRUE(SameBits(found, c.Noncentrality))
            << std::hexfloat << found << " against " << c.Noncentrality;
    }
}

} // namespace
