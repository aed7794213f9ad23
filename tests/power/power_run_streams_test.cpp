// The places of the power simulation's runs in the generator's sequence:
// seeds give runs that are not copies of each other's, the unseeded layout is
// the one results were always drawn from, and a run stays inside its stretch.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/power/power_run_streams.h"
#include "analysis/power/simulated_power.h"
#include "distrib/normal_distribution.h"
#include "distrib/uniform_random.h"

namespace {

TPowerProblem Rsdt(std::uint32_t seed) {
    TPowerProblem p;
    p.Test = TPowerTest::Rsdt;
    p.Alternative = TAlternative::TwoSided;
    p.Means = {100, 50};
    p.Sds = {15, 10};
    p.Correlations = {1, 0.5, 0.5, 1};
    p.Expected = {70, 55};
    p.Seed = seed;
    return p;
}

std::vector<double> RunPs(const TPowerProblem& problem, int runs) {
    std::vector<double> ps;
    for (int r = 0; r < runs; ++r) {
        ps.push_back(SimulatedRunP(problem, 15, r, TRunContext()));
    }
    return ps;
}

// Seed S + 1 used to replay seed S's runs from run 9 on (the seeds' starts
// were 16 run streams apart): the two seeds' per-run p values shared every
// value after a shift of 8. No run of seed 2 may repeat any run of seed 1 or
// of the unseeded simulation, whatever the shift.
TEST(PowerRunStreams, SeedsOneAndTwoDrawDifferentRuns) {
    const int runs = 64;
    const std::vector<double> unseeded = RunPs(Rsdt(0), runs);
    const std::vector<double> one = RunPs(Rsdt(1), runs);
    const std::vector<double> two = RunPs(Rsdt(2), runs);
    const std::set<double> earlier(one.begin(), one.end());
    std::set<double> none(unseeded.begin(), unseeded.end());
    int shared = 0;
    for (double p : two) {
        shared += static_cast<int>(earlier.count(p) + none.count(p));
    }
    for (double p : one) {
        shared += static_cast<int>(none.count(p));
    }
    EXPECT_EQ(shared, 0);
    // Not a shifted copy in the weaker sense either: the outcomes at alpha 0.05
    // of seed 2 are not those of seed 1 moved by any shift up to 32 runs.
    for (int shift = 0; shift <= 32; ++shift) {
        bool same = true;
        for (int r = 0; r + shift < runs; ++r) {
            same = same && ((two[static_cast<std::size_t>(r)] < 0.05) ==
                            (one[static_cast<std::size_t>(r + shift)] < 0.05));
        }
        EXPECT_FALSE(same) << "shift " << shift;
    }
}

// Without a seed, run r draws its sample from stream 2r and its Monte Carlo
// deviates from stream 2r + 1, 2^36 draws apart, as it always has, so the
// unseeded results keep their digits.
TEST(PowerRunStreams, UnseededRunsKeepTheirStreams) {
    for (std::uint64_t run : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{999'999}}) {
        for (int part = 0; part < 2; ++part) {
            EXPECT_EQ(PowerRunStream(0, run, part),
                      UniformStreamStart(UniformStartState, 2 * run + part));
        }
    }
    // A seeded run starts where its region and place say, counted by plain
    // stepping for a small case: seed 1's region starts 2^57 draws in, and run
    // 1 part 1 of it 3 * 2^28 draws after that.
    const TUniformState region = AdvanceUniformState(UniformStartState, std::uint64_t{1} << 57);
    EXPECT_EQ(PowerRunStream(1, 1, 1), AdvanceUniformState(region, 3 * (std::uint64_t{1} << 28)));
    EXPECT_EQ(PowerRunStream(2, 0, 0), AdvanceUniformState(region, std::uint64_t{1} << 49));
}

// The bound behind the layout: a part draws at most 2^28 deviates. A normal
// deviate takes about 2.74 uniforms, so the largest sample of controls
// (12 variables, MaxSimulatedPowerN controls) needs about an eighth of the
// stretch; the largest Monte Carlo part (bsdt with ten covariates at
// MaxPowerIterations) is measured at 1000 iterations and scaled.
TEST(PowerRunStreams, TheLargestRunsStayWellInsideTheirStretch) {
    const tNormal_distribution normal(0.0L, 1.0L);
    Reset_uniform_random();
    Uniform_draws = 0;
    const int normals = 200'000;
    for (int i = 0; i < normals; ++i) {
        (void)normal.Random_value();
    }
    const double per_normal = static_cast<double>(Uniform_draws) / normals;
    EXPECT_LT(per_normal, 2.8);
    EXPECT_LT(per_normal * (12.0 * MaxSimulatedPowerN + 2), PowerPartDraws / 4.0);

    TPowerProblem p = Rsdt(1);
    p.Test = TPowerTest::BsdtCov;
    const int m = 10;
    const int v = 2 + m;
    p.Means.assign(static_cast<std::size_t>(v), 0);
    p.Sds.assign(static_cast<std::size_t>(v), 1);
    p.Correlations.assign(static_cast<std::size_t>(v * v), 0.2);
    for (int i = 0; i < v; ++i) {
        p.Correlations[static_cast<std::size_t>(i * v + i)] = 1;
    }
    p.Expected = {-2, 0};
    p.CovariateValues.assign(static_cast<std::size_t>(m), 0);
    p.Iterations = 1000;
    (void)SimulatedRunP(p, 40, 0, TRunContext());
    // Uniform_draws now holds the Monte Carlo part's draws.
    const double per_iteration = static_cast<double>(Uniform_draws) / p.Iterations;
    EXPECT_LT(per_iteration * MaxPowerIterations, PowerPartDraws / 4.0) << per_iteration;
    RecordProperty("uniforms_per_iteration", std::to_string(per_iteration));
}

} // namespace
