// Student's t upper tail against high-precision values, to 1e-13 relative
// out to tails far below what 1 - F(t) can hold.
#include <cmath>

#include <gtest/gtest.h>

#include "analysis/shared/t_upper_tail.h"

namespace {

// P(T > t) from mpmath 1.2.1 at 50 digits, as betainc(df/2, 1/2, 0,
// df/(df+t^2), regularized=True)/2 (1 minus the tail at -t for t < 0):
//   /usr/bin/python3 -c "from mpmath import *; mp.dps=50; ..." over this table.
TEST(TUpperTail, MeetsHighPrecisionValuesInEveryTail) {
    struct TCase {
        double t;
        double df;
        long double tail;
    } const cases[] = {
        {40.0, 2, 0.000312207336092370318748L},
        {0.25, 2, 0.412961172022151080911L},
        {3.0, 4, 0.019970984035859413638L},
        {38.1, 9, 1.46735189492527123861e-11L},
        {5.0, 19, 0.0000397498749920881689323L},
        {12.0, 99, 2.56531484394874273489e-21L},
        {40.0, 199, 2.16972928346458205541e-97L},
        {-2.5, 30, 0.990942175465966652949L},
        {0.001, 1000, 0.499601157509226365138L},
        {6.0, 10000, 1.02080923646130765964e-9L},
        {37.5, 1000000, 7.55223446679727082914e-308L},
        {1.0, 1000000, 0.158655374916789064641L},
    };
    for (const TCase& c : cases) {
        const long double got = TUpperTail(c.t, c.df);
        EXPECT_LT(std::fabs(got / c.tail - 1), 1e-13L) << "t " << c.t << " df " << c.df;
    }
    EXPECT_EQ(TUpperTail(0, 7), 0.5L);
}

} // namespace
