// The power of a single-case test by simulation.
//
// Run r of a simulation draws, from its first stream (power_run_streams.h),
// first the patient, then the n controls one by one:
//   the patient: the covariate values as given, the task scores the expected
//     scores plus one deviation from the population's distribution of the
//     tasks given the covariates (with no covariates: the population's own
//     distribution);
//   each control: the tasks and covariates together from the multivariate
//     normal population (means + L z, L the Cholesky factor of the
//     covariance matrix, z standard normal deviates).
// The controls' summaries (means, SDs with n - 1, correlations) and the
// patient go to the test, whose Monte Carlo draws (for a Bayesian test) come
// from its second stream; the run counts when the test's p is below alpha.
//
// Runs are independent and counted, so the result is the same for any number
// of threads. The same run draws the same patient and the same first n
// controls at every n (common random numbers), and the same Monte Carlo
// stream, so power estimated at several n changes smoothly with n.
//
// When the context carries a share of the runs (run_share.h), SimulatedPower
// counts through it: a shard does its own runs only, a merge takes the
// count the shards recorded; the estimate is then that of every run.
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/covariates/covariate_difference.h"
#include "analysis/power/power_problem.h"
#include "analysis/shared/run_context.h"
#include "distrib/uniform_random_streams.h"

struct TPowerEstimate {
    std::int32_t N = 0;
    double Power = 0;
    double PowerSe = 0;    // sqrt(power (1 - power) / runs); 0 in closed form
    std::int64_t Runs = 0; // 0 in closed form
};

// The estimate of a power in closed form: no runs, no standard error.
inline TPowerEstimate ClosedFormPower(std::int32_t n, long double power) {
    TPowerEstimate estimate;
    estimate.N = n;
    estimate.Power = static_cast<double>(power);
    return estimate;
}

// The simulated power at n controls (n >= SmallestPowerN). The problem must
// have passed CheckPowerProblem. Errors of a run (a sample the test refuses)
// propagate. The progress of the runs goes to context as "simulating n = N";
// a cancelled context ends the simulation with ERunCancelled, between runs
// and inside a run's Monte Carlo loop.
TPowerEstimate SimulatedPower(const TPowerProblem& problem, std::int32_t n,
                              const TRunContext& context);

// The test's p of run `run` alone at n controls, as SimulatedPower draws it
// (to compare runs and seeds).
double SimulatedRunP(const TPowerProblem& problem, std::int32_t n, std::int64_t run,
                     const TRunContext& context);

// One run's simulated sample and the test's p, for callers that lay out
// their runs' streams themselves (a simulation study over a grid of
// conditions): the population's factors are found once, then each run draws
// its patient and controls as SimulatedPower draws them.
class TPowerRunSampler {
public:
    // The problem must have passed CheckPowerProblem and outlive the sampler.
    explicit TPowerRunSampler(const TPowerProblem& problem);
    ~TPowerRunSampler();

    // The patient and the summaries of n controls, drawn from start, in at
    // most max_draws uniform deviates (else EMathError).
    TCovariateSample Sample(std::int32_t n, TUniformState start, std::uint64_t max_draws) const;
    // The test's p for the sample, its Monte Carlo draws (a Bayesian test)
    // from start, in at most max_draws deviates (else EMathError).
    long double PValue(const TCovariateSample& sample, TUniformState start, std::uint64_t max_draws,
                       const TRunContext& context) const;

private:
    struct TState;
    const TPowerProblem& problem_;
    std::unique_ptr<TState> state_;
};
