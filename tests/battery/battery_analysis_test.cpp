// The battery's base rates against exact orthant probabilities and the
// equal-correlation integral; determinism across threads; refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cmath>

#include "analysis/battery/battery_analysis.h"
#include "distrib/argument_checks.h"

namespace {

// Row by row, so the correlation of tests i and j, counted from 0, is at i * 4 + j. Elements 1 and
// 4 are the same correlation, .61, and must stay equal.
const std::vector<double> FourTests = {1,   .61, .64, .45, .61, 1,   .62, .52,
                                       .64, .62, 1,   .51, .45, .52, .51, 1};

// P(count >= j), j = 1..4, exact by inclusion-exclusion over orthant
// probabilities of the four-test matrix (published values, in percent).
TEST(BatteryAnalysis, FourTestOrthantValuesWithinFourStandardErrors) {
    struct TCase {
        double CutZ;
        double Exact[4];
    };
    // The first cut is given as a percentile, about z = -1.645, and the second directly as z, so
    // the first row also relies on PercentileCutZ.
    const TCase cases[] = {{PercentileCutZ(5), {13.7059, 4.4249, 1.5063, 0.3629}},
                           {-1.5, {17.5869, 6.2525, 2.2886, 0.5948}}};
    for (const TCase& c : cases) {
        TBatteryInputs in;
        in.Correlations = FourTests;
        in.CutZ = c.CutZ;
        // Many draws make the tolerance narrow: for a proportion of 13.7059 percent the binomial
        // standard error is about 0.011 percentage points, so four of them allow about 0.044.
        in.Draws = 10'000'000;
        in.Threads = 2;
        const TBatteryResult r = RunBatteryAnalysis(in, TRunContext());
        // AtLeast is indexed by the count itself, with element 0 for "at least none", while Exact
        // starts at j = 1 and is read at j - 1.
        for (int j = 1; j <= 4; ++j) {
            const auto u = static_cast<std::size_t>(j);
            EXPECT_NEAR(static_cast<double>(100 * r.BelowCut.AtLeast[u]), c.Exact[j - 1],
                        4 * 100 * static_cast<double>(r.BelowCut.StandardError[u]))
                << "cut " << c.CutZ << " j " << j;
        }
        // At least zero low scores is certain, so this is exactly 1 and needs no tolerance.
        EXPECT_EQ(r.BelowCut.AtLeast[0], 1);
    }
}

// Equal correlations rho: P(count >= j) = integral of
// P(Bin(k, Phi((cut - sqrt(rho) f)/sqrt(1 - rho))) >= j) phi(f) df, here by
// Simpson's rule on [-10, 10].
double EqualCorrelationAtLeast(int k, double rho, double cut, int j) {
    // Simpson's rule needs an even number of panels. The step is 20 / 4000 = 0.005.
    const int panels = 4000;
    const double step = 20.0 / panels;
    // Once the common factor f is fixed the tests are independent, each below the cut with the
    // same probability q, so the count is binomial. Here rho must be at least 0 and less than 1
    // for the roots and the division.
    auto integrand = [&](double f) {
        // Phi(x) written as erfc(-x / sqrt 2) / 2, which keeps its relative precision in the lower
        // tail, where 1 + erf would cancel.
        const double q = 0.5 * std::erfc(-((cut - std::sqrt(rho) * f) / std::sqrt(1 - rho)) /
                                         std::sqrt(2.0));
        double at_least = 0;
        for (int m = j; m <= k; ++m) {
            // The binomial coefficient by logarithms of factorials: k = 7 and m = 2 give exp(ln
            // 5040 - ln 2 - ln 120) = 21.
            at_least += std::exp(std::lgamma(k + 1.0) - std::lgamma(m + 1.0) -
                                 std::lgamma(k - m + 1.0)) *
                        std::pow(q, m) * std::pow(1 - q, k - m);
        }
        return at_least * std::exp(-f * f / 2) / std::sqrt(2 * M_PI);
    };
    double sum = integrand(-10) + integrand(10);
    for (int i = 1; i < panels; ++i) {
        // Inner points take the weights 4 and 2 by turns, starting and ending with 4; the two ends
        // were added once above.
        sum += (i % 2 == 1 ? 4 : 2) * integrand(-10 + i * step);
    }
    return sum * step / 3;
}

TEST(BatteryAnalysis, EqualCorrelationsMatchTheOneFactorIntegral) {
    const int k = 7;
    const double rho = 0.4;
    TBatteryInputs in;
    // Every element is set to rho first, then the diagonal, at i * k + i, is put back to 1.
    in.Correlations.assign(k * k, rho);
    for (int i = 0; i < k; ++i) {
        in.Correlations[static_cast<std::size_t>(i * k + i)] = 1;
    }
    // The same cut is passed to EqualCorrelationAtLeast below as -1.3; the two must be changed
    // together.
    in.CutZ = -1.3;
    in.Draws = 2'000'000;
    in.Threads = 2;
    in.Seed = 7;
    const TBatteryResult r = RunBatteryAnalysis(in, TRunContext());
    for (int j = 1; j <= k; ++j) {
        const auto u = static_cast<std::size_t>(j);
        // The floor keeps the tolerance at 4e-7 or more, so an estimated standard error of zero
        // for a rare count would not demand exact equality.
        const double se = std::fmax(static_cast<double>(r.BelowCut.StandardError[u]), 1e-7);
        EXPECT_NEAR(static_cast<double>(r.BelowCut.AtLeast[u]),
                    EqualCorrelationAtLeast(k, rho, -1.3, j), 4 * se)
            << "j " << j;
    }
    // With independent tests the binomial column is the truth; with rho > 0
    // it understates the chance of many low scores.
    EXPECT_GT(r.BelowCut.AtLeast[4], r.BelowCut.Binomial[4]);
}

TEST(BatteryAnalysis, BitIdenticalForAnyNumberOfThreads) {
    TBatteryInputs in;
    in.Correlations = FourTests;
    // 123457 is not a multiple of 3, so three threads cannot share the draws equally and an uneven
    // split is tested too.
    in.Draws = 123'457;
    in.Seed = 3;
    in.HasPatient = true;
    in.PatientZ = {-2.0, -0.3, -1.8, 0.5};
    in.Threads = 1;
    const TBatteryResult one = RunBatteryAnalysis(in, TRunContext());
    in.Threads = 3;
    const TBatteryResult three = RunBatteryAnalysis(in, TRunContext());
    EXPECT_EQ(one.BelowCut.Frequencies, three.BelowCut.Frequencies);
    EXPECT_EQ(one.Deviations.Frequencies, three.Deviations.Frequencies);
    EXPECT_EQ(one.Pairs.Frequencies, three.Pairs.Frequencies);
    // Scores -2.0 and -1.8 fall below the default cut and -0.3 and 0.5 do not. The patient's base
    // rate is then the chance of two or more low scores, AtLeast[2].
    EXPECT_EQ(one.BelowCut.PatientCount, 2);
    EXPECT_EQ(one.BelowCut.PatientBaseRate, one.BelowCut.AtLeast[2]);
    // Another seed must give other frequencies; if the seed had no effect, the equalities above
    // would say little about the random draws.
    in.Seed = 4;
    EXPECT_NE(RunBatteryAnalysis(in, TRunContext()).BelowCut.Frequencies,
              one.BelowCut.Frequencies);
}

TEST(BatteryAnalysis, IndependentTestsFollowTheBinomial) {
    TBatteryInputs in;
    // For normal scores zero correlation means independence, so the binomial holds exactly. A cut
    // of -1 gives each test 0.1587, and at least one low score has the chance 1 - 0.8413^3, about
    // 0.404.
    in.Correlations = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    in.CutZ = -1;
    in.Draws = 400'000;
    const TBatteryResult r = RunBatteryAnalysis(in, TRunContext());
    for (std::size_t j = 1; j <= 3; ++j) {
        EXPECT_NEAR(static_cast<double>(r.BelowCut.AtLeast[j]),
                    static_cast<double>(r.BelowCut.Binomial[j]),
                    4 * static_cast<double>(r.BelowCut.StandardError[j]) + 1e-6);
    }
}

TEST(BatteryAnalysis, CutOffConversions) {
    // The cut lies half a point above the integer score, so 4 itself counts as low: (4.5 - 10) / 3
    // = -1.8333.
    EXPECT_DOUBLE_EQ(IntegerScoreCutZ(4, 10, 3), (4.5 - 10) / 3);
    // Percentiles to z against the normal quantile found by bisection in
    // 60-digit arithmetic (mpmath 1.2.1, ncdf), out to the smallest
    // percentiles a double holds.
    const struct {
        double Percentile, Z;
    } percentiles[] = {{5, -1.6448536269514727149},   {1e-4, -4.7534243088228989482},
                       {1e-18, -9.2623400897984075737}, {1e-298, -37.047096299361199237},
                       {99.9, 3.0902323061678135415},  {50, 0}};
    for (const auto& c : percentiles) {
        // The tolerance is relative for |z| above 1, about 3.7e-13 at z = -37, and absolute below
        // it; a purely relative one would be zero for the median, where z is 0.
        EXPECT_NEAR(PercentileCutZ(c.Percentile), c.Z, 1e-14 * std::max(1.0, std::fabs(c.Z)))
            << c.Percentile;
    }
    // The 100th percentile has no finite z, and a standard deviation of 0 cannot be divided by.
    EXPECT_THROW(PercentileCutZ(100), EArgumentError);
    EXPECT_THROW(IntegerScoreCutZ(4, 10, 0), EArgumentError);
}

TEST(BatteryAnalysis, NotPositiveDefiniteIsRefusedOrRepairedOnRequest) {
    TBatteryInputs in;
    in.Correlations = {1, .9, -.9, .9, 1, .9, -.9, .9, 1};
    in.Draws = 10'000;
    // Caught by hand because the message is examined as well as the type; ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        RunBatteryAnalysis(in, TRunContext());
        ADD_FAILURE() << "not refused";
    } catch (const EArgumentError& e) {
        // The eigenvalues of this matrix are 1.9 (twice) and -0.8.
        EXPECT_NE(std::string(e.what()).find("smallest eigenvalue -0.8"), std::string::npos)
            << e.what();
    }
    in.Repair = true;
    std::string warning;
    // The second argument receives warnings. The lambda writes to the string by reference, so the
    // string must outlive the run, and a later warning replaces an earlier one.
    const TRunContext context(nullptr, [&](const std::string& text) { warning = text; }, nullptr);
    const TBatteryResult r = RunBatteryAnalysis(in, context);
    EXPECT_TRUE(r.Repaired);
    EXPECT_NE(warning.find("nearest positive-definite"), std::string::npos);
}

TEST(BatteryAnalysis, CancelledRunStops) {
    // The flag is set before the run starts, so the outcome does not depend on timing. The context
    // holds its address, so it must live as long as the run.
    std::atomic<bool> cancel{true};
    const TRunContext context(nullptr, nullptr, &cancel);
    TBatteryInputs in;
    in.Correlations = FourTests;
    EXPECT_THROW(RunBatteryAnalysis(in, context), ERunCancelled);
}

TEST(BatteryAnalysis, RefusesBadInputs) {
    struct TCase {
        const char* What;
        // A plain function pointer, to which the lambdas convert because they capture nothing.
        void (*Edit)(TBatteryInputs&);
    };
    // Each edit breaks one rule: 15 elements form no square, .5 no longer equals its mirror .61,
    // and two patient scores do not fit four tests.
    const TCase cases[] = {
        {"not square", [](TBatteryInputs& in) { in.Correlations.pop_back(); }},
        {"asymmetric", [](TBatteryInputs& in) { in.Correlations[1] = .5; }},
        {"diagonal", [](TBatteryInputs& in) { in.Correlations[0] = .9; }},
        {"draws", [](TBatteryInputs& in) { in.Draws = 10; }},
        {"cut", [](TBatteryInputs& in) { in.CutZ = std::nan(""); }},
        {"patient size", [](TBatteryInputs& in) {
             in.HasPatient = true;
             in.PatientZ = {1, 2};
         }},
        {"threads", [](TBatteryInputs& in) { in.Threads = 0; }},
    };
    for (const TCase& c : cases) {
        // Fresh inputs on each turn, so an edit does not carry over and each refusal belongs to
        // its own case.
        TBatteryInputs in;
        in.Correlations = FourTests;
        in.Draws = 1000;
        c.Edit(in);
        EXPECT_THROW(RunBatteryAnalysis(in, TRunContext()), EArgumentError) << c.What;
    }
}

} // namespace
