// The accurate interval on an effect size (the deficit test's, the UDT's and
// the regression tests'): its limits against high-precision roots, and the
// reach check that refuses exactly what the search cannot reach.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "analysis/case_too_extreme.h"
#include "analysis/deficit_interval.h"
#include "analysis/shared/noncentrality_interval.h"

namespace {

// The limits on Z from mpmath 1.2.1 at 40 digits, divided by sqrt(n): the
// roots delta of P(T <= c; n - 1, delta) = alpha/2 and P(T > c; n - 1, delta)
// = alpha/2, c = sqrt(n) z, by upper_root of noncentrality_reference_check.py
// beside this file (Newton's iteration to a step below 1e-25 on the integral
// over the chi law, int_0^inf Phi(c s - delta) f_S(s) ds, by mpmath's quad).
// The last row's level, 0.9999, is the double nearest it: 1 - level from that
// double is 1.1e-13 relative off the 1e-4 meant.
TEST(NoncentralityInterval, MeetsHighPrecisionRoots) {
    struct TCase {
        double n, z, level;
        long double z_lower, z_upper;
    } const cases[] = {
        {20, -2, 0.95, -2.75947813781537447881L, -1.22294610212281299785L},
        {3, -3, 0.95, -5.942540118825816587L, -0.135935095515332160295L},
        {200, -6, 0.99, -6.80087299551960681903L, -5.21098382962101865178L},
        {1000000, 0.5, 0.9999, 0.495873344419213786435L, 0.504126536476259163797L},
        {10, -40, 0.9, -54.8517092415716060692L, -24.3035785825283538795L},
        {5, -6, 0.9999, -15.1498076148742756785L, 0.118652474966925013933L},
    };
    for (const auto& c : cases) {
        const double observed = static_cast<double>(std::sqrt(static_cast<long double>(c.n)) * c.z);
        const TNoncentralityInterval interval = NoncentralityInterval(observed, c.n, c.level);
        EXPECT_LT(std::fabs(interval.ZLower / c.z_lower - 1), 1e-14L)
            << "n " << c.n << " z " << c.z;
        EXPECT_LT(std::fabs(interval.ZUpper / c.z_upper - 1), 1e-14L)
            << "n " << c.n << " z " << c.z;
    }
}

// Reflecting the patient about the control mean reflects the limits, and a
// higher level widens the interval on both sides.
TEST(NoncentralityInterval, ReflectionAndNesting) {
    for (const double n : {3.0, 25.0, 4000.0}) {
        for (const double c : {-30.0, -2.5, 0.75, 12.0}) {
            const TNoncentralityInterval here = NoncentralityInterval(c, n, 0.95);
            const TNoncentralityInterval mirrored = NoncentralityInterval(-c, n, 0.95);
            EXPECT_LT(std::fabs(here.ZLower + mirrored.ZUpper),
                      1e-15L * std::fabs(here.ZLower) + 1e-18L);
            EXPECT_LT(std::fabs(here.ZUpper + mirrored.ZLower),
                      1e-15L * std::fabs(here.ZUpper) + 1e-18L);
            const TNoncentralityInterval wider = NoncentralityInterval(c, n, 0.9999);
            EXPECT_LT(wider.ZLower, here.ZLower);
            EXPECT_GT(wider.ZUpper, here.ZUpper);
            EXPECT_LT(here.ZLower, here.ZUpper);
        }
    }
}

// With a one-sided level just above one half both limits lie near the
// observed c, below it for a sample this small: c = 8200 is within reach
// with 101 controls (limits 8158.13 and 8187.19 by mpmath, as above),
// although |c| is above 8192; the same c at a two-sided 95%, or c = 8300,
// has a limit beyond the reach and is refused, by the check before any
// computation as by the search. The dissociation report's own search still
// refuses every |c| above 8192, with its message.
TEST(NoncentralityInterval, ReachCheckRefusesExactlyWhatTheSearchCannotReach) {
    const double n = 101;
    const std::string refusal = "Too far.";
    EXPECT_NO_THROW(CheckIntervalReach(8200, 8200 / std::sqrt(n), n, 0.51, false, refusal, "z"));
    const TNoncentralityLimits limits = NoncentralityLimits(8200, n - 1, 0.51, false);
    EXPECT_LT(std::fabs(limits.Lower / 8158.13051565844700882L - 1), 1e-15L);
    EXPECT_LT(std::fabs(limits.Upper / 8187.18555343301312539L - 1), 1e-15L);
    EXPECT_NO_THROW(CheckIntervalReach(-8200, -8200 / std::sqrt(n), n, 0.51, false, refusal, "z"));

    struct TCase {
        double c;
        double level;
        bool two_sided;
    } const refused[] = {
        {8200, 0.95, true}, {-8200, 0.95, true}, {8300, 0.51, false}, {-8300, 0.51, false}};
    for (const auto& r : refused) {
        EXPECT_THROW(NoncentralityLimits(r.c, n - 1, r.level, r.two_sided), ECaseTooExtreme) << r.c;
        try {
            CheckIntervalReach(r.c, r.c / std::sqrt(n), n, r.level, r.two_sided, refusal,
                               "the patient's z score");
            ADD_FAILURE() << "not refused: c " << r.c;
        } catch (const ECaseTooExtreme& e) {
            // The reach named is the largest |z| whose limits the search
            // finds at this level: below the refused case's, below
            // 8192 / sqrt(n) = 815.1 for a two-sided 95%, above it for the
            // one-sided 51%, and every |z| a little inside it computes.
            const std::string text = e.what();
            EXPECT_EQ(0u, text.find("Too far. With 101 controls it is found for z scores from -"))
                << text;
            const double reach = std::stod(text.substr(text.find("from -") + 6));
            if (r.two_sided) {
                EXPECT_LT(reach, 8192 / std::sqrt(n));
            } else {
                EXPECT_GT(reach, 8192 / std::sqrt(n));
            }
            EXPECT_LT(reach, std::fabs(r.c) / std::sqrt(n));
            EXPECT_NO_THROW(CheckIntervalReach(0.999 * reach * std::sqrt(n), 0, n, r.level,
                                               r.two_sided, refusal, "z"));
        }
    }
    EXPECT_THROW(CheckNoncentralityReach(8200, 8200 / std::sqrt(n), n, DeficitIntervalRefusal,
                                         "the patient's z score"),
                 ECaseTooExtreme);
}

} // namespace
