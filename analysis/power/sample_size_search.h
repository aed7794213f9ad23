// Power at a given sample size, its limit as the sample grows, and the
// smallest sample size that reaches a target power.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/power/simulated_power.h"

// Closed form for the deficit and unstandardized difference tests (unless
// problem.Simulate), simulation for the others. The problem must have passed
// CheckPowerProblem. EArgumentError when n is below SmallestPowerN(problem).
// A simulation reports its progress to context and stops when it is
// cancelled (SimulatedPower).
TPowerEstimate PowerAtN(const TPowerProblem& problem, std::int32_t n, const TRunContext& context);

// The power as n grows without bound: that of the same test with the
// population known, Phi(z_alpha - effect) for less (see
// LimitingNormalPower), the effect being the patient's expected deviation
// over the population's SD given the covariates (deficit tests), over the SD
// of the difference (unstandardized difference), or the difference of the
// standardized expected deviations over sqrt(2 - 2 rho) (standardized
// difference tests, with the SDs and rho given the covariates).
long double LimitingPower(const TPowerProblem& problem);

inline constexpr std::int32_t MaxAnalyticSearchN = 1'000'000;
inline constexpr std::int32_t MaxSimulatedSearchN = 10'000;

struct TSampleSizeResult {
    bool Reached = false;
    std::int32_t N = 0;                // the smallest n found to reach the target
    std::vector<TPowerEstimate> Tried; // in the order tried
    long double LimitingPower = 0;
    bool BeyondLimit = false; // the target is not below the limiting power
};

// The search: a target at or above the limiting power is reported as out of
// reach without trying any n. Otherwise n doubles from SmallestPowerN until
// the power reaches the target (or the largest n searched, MaxAnalyticSearchN
// or MaxSimulatedSearchN, fails to), then bisection between the last n below
// and the first at or above the target finds the smallest such n, assuming
// power grows with n. Simulated powers use the same run streams at every n
// (common random numbers), so their noise does not reverse the order of
// neighbouring n often. Each n tried reports to context as PowerAtN does, and
// the search stops with ERunCancelled between two n once context is cancelled.
TSampleSizeResult SmallestSampleSize(const TPowerProblem& problem, double target,
                                     const TRunContext& context);

// Where the search stands after the n's tried so far.
struct TSearchStep {
    bool Done = false;
    bool Reached = false; // done: whether some n reached the target
    std::int32_t N = 0;   // not done: the next n to try; done and reached: the smallest n
};

// The search of SmallestSampleSize resumed from the powers at the n's it has
// tried (tried, in the order tried; only N and Power are read): doubling from
// smallest (SmallestPowerN) up to largest (MaxAnalyticSearchN or
// MaxSimulatedSearchN), then bisection, as described there. The search
// itself steps through this function, so a search run in pieces (each n's
// power counted elsewhere, e.g. by shards of its runs) tries the same n's and
// ends in the same answer. EArgumentError when tried is not a sequence this
// search makes (an n other than the one it would try next, or an n after its
// end). A target at or above the limiting power is the caller's to check.
TSearchStep NextSearchStep(std::int32_t smallest, std::int32_t largest, double target,
                           const std::vector<TPowerEstimate>& tried);
