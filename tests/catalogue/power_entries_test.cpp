// The power entries of the regression and profile tests through the
// catalogue's RunAnalysis, against values found another way: the profile
// test's power with one task against the two-sided deficit test's, its limit
// against the chi-square test's in closed form, the power against a
// regression prediction against the test's rejection rate on simulated
// controls, and
// the regression power's limits as n grows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/shared/test_alternative.h"
#include "catalogue/analysis_catalogue.h"
#include "tests/support/entry_run.h"
#include "distrib/t_distribution.h"

namespace {

using TTexts = TEntryTexts;
using TRun = TEntryRun;

std::string Text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

double Phi(double z) {
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// A power entry's power at n.
double PowerAt(TRun run, int n) {
    run.Options["n"] = std::to_string(n);
    const TAnalysisOutcome o = RunEntry(run);
    EXPECT_EQ(o.Status, TOutcomeStatus::Done) << run.Entry << ": " << o.Message;
    return Number(o, "Power");
}

// A power entry's smallest n for a target power (0 when none reaches it).
double SmallestN(TRun run, double target) {
    run.Options["sample-size"] = "true";
    run.Options["power"] = Text(target);
    const TAnalysisOutcome o = RunEntry(run);
    EXPECT_EQ(o.Status, TOutcomeStatus::Done) << run.Entry << ": " << o.Message;
    return FindResult(o.Values, "N") == nullptr ? 0 : Number(o, "N");
}

// With one task the profile test is the two-sided deficit test, so their
// powers agree at every n, and the searches stop at the same n; the expected
// profile and its distance (Delta^2 = ((70 - 100)/15)^2 = 4) give the same.
TEST(ProfilePowerEntry, OneTaskIsTheTwoSidedDeficitTestsPower) {
    const TRun deficit{"power-deficit",
                       {{"PopulationMean", "100"}, {"PopulationSd", "15"}, {"ExpectedScore", "70"}},
                       {{"alternative", "two-sided"}},
                       {},
                       ""};
    const TRun profile{"power-profile",
                       {},
                       {},
                       {{{"Mean", "100"}, {"Sd", "15"}, {"Expected", "70"}}},
                       "1\n"};
    const TRun distance{"power-profile-distance", {{"DeltaSquared", "4"}, {"Tasks", "1"}}, {}, {}, ""};
    for (int n : {3, 5, 12, 40, 500}) {
        const double expected = PowerAt(deficit, n);
        EXPECT_NEAR(PowerAt(profile, n), expected, 1e-9) << n;
        EXPECT_NEAR(PowerAt(distance, n), expected, 1e-9) << n;
    }
    for (double target : {0.5, 0.8, 0.95}) {
        EXPECT_EQ(SmallestN(profile, target), SmallestN(deficit, target)) << target;
    }
}

// The expected profile's Delta^2 is the published sample D^2 of the same
// numbers (means 50, SDs 10, all r .5; scores 35, 38, 60): 7.935; the
// distance entry gives the same power.
TEST(ProfilePowerEntry, ExpectedProfileGivesItsDistancesPower) {
    const TRun profile{"power-profile",
                       {},
                       {{"n", "20"}},
                       {{{"Mean", "50"}, {"Sd", "10"}, {"Expected", "35"}},
                        {{"Mean", "50"}, {"Sd", "10"}, {"Expected", "38"}},
                        {{"Mean", "50"}, {"Sd", "10"}, {"Expected", "60"}}},
                       "1,.5,.5\n.5,1,.5\n.5,.5,1\n"};
    const TAnalysisOutcome o = RunEntry(profile);
    ASSERT_EQ(o.Status, TOutcomeStatus::Done) << o.Message;
    EXPECT_NEAR(Number(o, "DeltaSquared"), 7.935, 1e-12);
    const TRun distance{"power-profile-distance",
                        {{"DeltaSquared", "7.935"}, {"Tasks", "3"}}, {}, {}, ""};
    EXPECT_NEAR(Number(o, "Power"), PowerAt(distance, 20), 1e-12);
}

// As n grows the profile test becomes the chi-square test with the
// population known: P(chi'^2(k, Delta^2) > chi^2_(1 - alpha)(k)). With k = 1
// that is Phi(-z - Delta) + Phi(Delta - z); with k = 2 the critical value is
// -2 ln(alpha) and the tail is the Poisson mixture of chi-squares on 2 + 2j
// degrees of freedom, each tail a finite sum. A target above the limit is out
// of reach; the power at a great n is the limit.
TEST(ProfilePowerEntry, LimitIsTheChiSquareTestsPower) {
    const double alpha = 0.05;
    const double delta_squared = 4;
    const double z = 1.959963984540054;
    const double one = Phi(-z - 2) + Phi(2 - z);
    const double c = -2 * std::log(alpha);
    double two = 0;
    double poisson = std::exp(-delta_squared / 2);
    for (int j = 0; j < 200; ++j) {
        double tail = 0;
        double term = std::exp(-c / 2);
        for (int i = 0; i <= j; ++i) {
            tail += term;
            term *= (c / 2) / (i + 1);
        }
        two += poisson * tail;
        poisson *= (delta_squared / 2) / (j + 1);
    }
    for (const auto& [k, limit] : {std::pair<int, double>{1, one}, {2, two}}) {
        const TRun distance{"power-profile-distance",
                            {{"DeltaSquared", "4"}, {"Tasks", std::to_string(k)}}, {}, {}, ""};
        TRun search = distance;
        search.Options = {{"sample-size", "true"}, {"power", Text(limit + 0.001)}};
        const TAnalysisOutcome beyond = RunEntry(search);
        ASSERT_EQ(beyond.Status, TOutcomeStatus::Done) << beyond.Message;
        EXPECT_NEAR(Number(beyond, "LimitingPower"), limit, 1e-7) << k;
        EXPECT_FALSE(FindResult(beyond.Values, "Reached")->Flag) << k;
        EXPECT_NEAR(PowerAt(distance, 10'000'000), limit, 1e-6) << k;
        EXPECT_GT(SmallestN(distance, limit - 0.01), 0) << k;
    }
}

// Normal deviates by Box-Muller from a fixed stream, the same on every
// platform.
class TNormalDraws {
public:
    double Next() {
        if (HasSpare) {
            HasSpare = false;
            return Spare;
        }
        const double u1 = (static_cast<double>(Engine() >> 11) + 0.5) * 0x1.0p-53;
        const double u2 = (static_cast<double>(Engine() >> 11) + 0.5) * 0x1.0p-53;
        const double r = std::sqrt(-2 * std::log(u1));
        Spare = r * std::sin(2 * M_PI * u2);
        HasSpare = true;
        return r * std::cos(2 * M_PI * u2);
    }

private:
    std::mt19937_64 Engine{20261216};
    double Spare = 0;
    bool HasSpare = false;
};

// The power against a regression prediction is that of a fixed patient with
// the controls' predictor values as in the population (their mean and SD the
// population's): so drawn, the controls' criterion scores are the equation
// y = 11 + 0.84 x plus normal error of SD 6 (with no predictors, 53 plus the
// error), and the patient (x0 = 55) lies theta standard errors of estimate
// from the prediction. The test's t is formed from each sample by least
// squares (with no predictors, the deficit test's t) and compared with the
// central t's critical value; the rejection rate must match the power
// entry's closed form within four Monte Carlo standard errors.
TEST(RegressionPowerEntry, ClosedFormMatchesTheTestsRejectionRate) {
    struct TCase {
        int K; // 0 or 1 predictor
        int N;
        double Theta;
        TAlternative Alternative;
    };
    const int runs = 20000;
    const double alpha = 0.05;
    for (const TCase& c : {TCase{0, 10, -2.5, TAlternative::Less},
                           TCase{1, 12, -2.5, TAlternative::Less},
                           TCase{1, 8, 2.0, TAlternative::TwoSided},
                           TCase{1, 25, 1.2, TAlternative::Greater}}) {
        const double sigma = 6;
        const double x0 = 55;
        // n predictor values with mean 50 and SD 10 exactly.
        std::vector<double> x;
        const double mid = (c.N - 1) / 2.0;
        double ss = 0;
        for (int i = 0; i < c.N; ++i) {
            x.push_back(i - mid);
            ss += (i - mid) * (i - mid);
        }
        for (double& v : x) {
            v = 50 + 10 * v / std::sqrt(ss / (c.N - 1));
        }
        const double base = c.K == 0 ? 53 : 11;
        const double slope = c.K == 0 ? 0 : 0.84;
        const double patient = base + slope * x0 + c.Theta * sigma;
        const double df = c.N - c.K - 1;
        const tT_distribution t_dist(df);
        const double lower = static_cast<double>(
            t_dist.Quantile(c.Alternative == TAlternative::TwoSided ? alpha / 2 : alpha));
        TNormalDraws draws;
        int rejected = 0;
        for (int run = 0; run < runs; ++run) {
            std::vector<double> y;
            double my = 0;
            for (double v : x) {
                y.push_back(base + slope * v + sigma * draws.Next());
                my += y.back();
            }
            my /= c.N;
            double syy = 0, sxy = 0, sxx = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                syy += (y[i] - my) * (y[i] - my);
                sxy += (x[i] - 50) * (y[i] - my);
                sxx += (x[i] - 50) * (x[i] - 50);
            }
            double t = 0;
            if (c.K == 0) {
                t = (patient - my) / (std::sqrt(syy / df) * std::sqrt(1 + 1.0 / c.N));
            } else {
                const double b = sxy / sxx;
                const double predicted = my + b * (x0 - 50);
                const double syx = std::sqrt((syy - sxy * sxy / sxx) / df);
                const double h = 1.0 / c.N + (x0 - 50) * (x0 - 50) / sxx;
                t = (patient - predicted) / (syx * std::sqrt(1 + h));
            }
            switch (c.Alternative) {
            case TAlternative::Less:
                rejected += t < lower ? 1 : 0;
                break;
            case TAlternative::Greater:
                rejected += t > -lower ? 1 : 0;
                break;
            case TAlternative::TwoSided:
                rejected += std::fabs(t) > -lower ? 1 : 0;
                break;
            }
        }
        TRun power{"power-regression",
                   {{"Syx", Text(sigma)}, {"ExpectedDiscrepancy", Text(c.Theta * sigma)}},
                   {{"alternative", AlternativeName(c.Alternative)}},
                   {},
                   ""};
        if (c.K == 1) {
            power.Group = {{{"Mean", "50"}, {"Sd", "10"}, {"Value", Text(x0)}}};
            power.Matrix = "1\n";
        }
        const double closed = PowerAt(power, c.N);
        const double rate = static_cast<double>(rejected) / runs;
        const double se = std::sqrt(closed * (1 - closed) / runs);
        EXPECT_NEAR(rate, closed, 4 * se + 1e-9) << "k " << c.K << ", n " << c.N;
    }
}

// As n grows the fixed patient's power tends to 1 beyond the normal critical
// value on the alternative's side and to 0 short of it: the search finds an
// n in the first case and reports the target out of reach in the second, and
// the power at a great n is near its limit.
TEST(RegressionPowerEntry, PowerTendsToItsLimitAsNGrows) {
    struct TCase {
        double Theta;
        const char* Alternative;
        double Limit;
    };
    for (const TCase& c : {TCase{-2.0, "less", 1}, TCase{-1.5, "less", 0},
                           TCase{2.0, "greater", 1}, TCase{2.0, "less", 0},
                           TCase{-2.1, "two-sided", 1}, TCase{1.9, "two-sided", 0}}) {
        const TRun power{"power-regression",
                         {{"Syx", "2"}, {"ExpectedDiscrepancy", Text(2 * c.Theta)}},
                         {{"alternative", c.Alternative}},
                         {{{"Mean", "50"}, {"Sd", "10"}, {"Value", "62"}}},
                         "1\n"};
        EXPECT_NEAR(PowerAt(power, 100'000), c.Limit, 1e-3) << c.Theta << c.Alternative;
        TRun search = power;
        search.Options["sample-size"] = "true";
        search.Options["power"] = "0.9";
        const TAnalysisOutcome o = RunEntry(search);
        ASSERT_EQ(o.Status, TOutcomeStatus::Done) << o.Message;
        EXPECT_EQ(Number(o, "LimitingPower"), c.Limit) << c.Theta << c.Alternative;
        EXPECT_EQ(FindResult(o.Values, "Reached")->Flag, c.Limit == 1) << c.Theta;
        if (c.Limit == 1) {
            const double n = Number(o, "N");
            EXPECT_GE(PowerAt(power, static_cast<int>(n)), 0.9);
            EXPECT_LT(PowerAt(power, static_cast<int>(n) - 1), 0.9);
        }
    }
}

} // namespace
