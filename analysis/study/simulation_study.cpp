/*
 * Simulates single-case tests under each condition of a study and turns the counts into rejection
 * rates, coverage and mean p values. RunSimulationStudy checks every condition before the first
 * run, then takes them in order: StudyPowerProblem describes the population for the sampler,
 * TallyRuns spreads the runs over threads through OneRun, and StudyResultOfTally turns the tally
 * into rates. A run's random streams depend on the seed, the condition's position and the run's
 * index alone, so threads and processes may split the runs freely. When the context carries a run
 * share, the tally comes through it.
 */
#include "analysis/study/simulation_study.h"

#include <cmath>
#include <mutex>

#include "analysis/case_too_extreme.h"
#include "analysis/covariates/covariate_deficit.h"
#include "analysis/deficit/deficit_analysis.h"
#include "analysis/power/simulated_power.h"
#include "analysis/shared/parallel_runs.h"
#include "analysis/shared/run_share.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "analysis/study/study_run_streams.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/uniform_random.h"

namespace {

// What one run gives.
struct TRunOutcome {
    long double P = 1;
    // Covered has a meaning only when HasInterval is true; a run without an interval leaves both
    // false and is left out of the coverage.
    bool HasInterval = false;
    bool Covered = false;
};

// The interval of the deficit test of the run's sample at the condition's
// level, turned to count controls below the patient, in percent.
void PercentBelowInterval(const TDeficitAnalysisResult& r, long double& lower, long double& upper) {
    if (r.Side == TBeyondSide::Below) {
        lower = r.PercentLower;
        upper = r.PercentUpper;
    } else {
        // Taking the complement swaps the ends: 1 to 5 percent above the patient becomes 95 to 99
        // percent below.
        lower = 100 - r.PercentUpper;
        upper = 100 - r.PercentLower;
    }
}

TRunOutcome OneRun(const TStudyCondition& condition, const TPowerRunSampler& sampler,
                   std::uint32_t seed, std::uint32_t index, std::int64_t run,
                   const TRunContext& context) {
    const auto r = static_cast<std::uint64_t>(run);
    const TCovariateSample sample =
        sampler.Sample(condition.N, StudyRunStream(seed, index, r, 0), StudyPartDraws);
    // Part 0 of the run's streams feeds the sample and part 1 the test, so the number of deviates
    // the sampling uses never shifts those the test sees.
    const TUniformState part1 = StudyRunStream(seed, index, r, 1);
    TRunOutcome outcome;
    if (!StudyTestHasInterval(condition.Test)) {
        outcome.P = sampler.PValue(sample, part1, StudyPartDraws, context);
        return outcome;
    }
    // The population's SD is 1 and its mean 0: the patient's z is the score.
    const long double truth = 100.0L * StandardNormalCdf(sample.PatientScores[0]);
    long double lower = 0;
    long double upper = 0;
    if (condition.Test == TPowerTest::Deficit) {
        outcome.P = sampler.PValue(sample, part1, StudyPartDraws, context);
        TDeficitInputs inputs;
        inputs.ControlMean = sample.Means[0];
        inputs.ControlSd = sample.Sds[0];
        inputs.ControlN = sample.N;
        inputs.PatientScore = sample.PatientScores[0];
        inputs.Alternative = condition.Alternative;
        inputs.Level = condition.Confidence;
        // A sample whose patient lies beyond the interval's reach (a tiny
        // sample SD with few controls) keeps its p; the run is counted
        // among those without an interval, and the coverage is that of the
        // others. It never ends the study.
        try {
            // Only this one exception is turned into a missing interval; a cancellation or another
            // error leaves OneRun and ends the tally.
            PercentBelowInterval(FrequentistDeficitTest(inputs, context), lower, upper);
        } catch (const ECaseTooExtreme&) {
            return outcome;
        }
    } else {
        // The Bayesian test's p and interval from the same Monte Carlo draws.
        TMonteCarloSettings settings;
        settings.Iterations = condition.Iterations;
        settings.Level = condition.Confidence;
        settings.Alternative = condition.Alternative;
        settings.Start = part1;
        // Zeroed after the sample is drawn, so that the comparison below counts the test's own
        // draws. A test that went past its part of the stream would share deviates with another
        // part, so its result is thrown away.
        Uniform_draws = 0;
        const TCovariateDeficitResult test = CovariateDeficitTest(sample, settings, context);
        if (Uniform_draws > StudyPartDraws) {
            throw EMathError("A simulated run drew more random deviates than its stream holds; "
                             "use fewer iterations.");
        }
        outcome.P = test.Test.PValue;
        // The same turn to controls below the patient as in PercentBelowInterval, since truth is
        // always a percentage below.
        if (test.Test.Above) {
            lower = 100 - test.Test.PercentUpper;
            upper = 100 - test.Test.PercentLower;
        } else {
            lower = test.Test.PercentLower;
            upper = test.Test.PercentUpper;
        }
    }
    outcome.HasInterval = true;
    // Both ends count as covering. A patient score of -1 gives a truth of about 15.87 percent,
    // which an interval from 4 to 32 covers.
    outcome.Covered = lower <= truth && truth <= upper;
    return outcome;
}

// The tally of runs first, first + step, ... below the condition's runs.
TRunTally TallyRuns(const TStudyCondition& condition, const TPowerRunSampler& sampler,
                    std::uint32_t seed, std::uint32_t index, std::int64_t first, std::int64_t step,
                    int threads, const TRunContext& context, const std::string& phrase) {
    const std::int64_t runs = condition.Runs;
    // With 10 runs, first 1 and step 4 this is (10 - 1 + 3) / 4 = 3, for the runs 1, 5 and 9.
    const std::int64_t own = OwnRuns(runs, first, step);
    // Whole numbers added in any order give the same tally.
    std::mutex lock;
    TRunTally tally;
    const auto run = [&](std::int64_t i) {
        const TRunOutcome outcome =
            OneRun(condition, sampler, seed, index, first + i * step, context);
        // Strict, so a p value equal to alpha does not reject.
        const bool rejected = outcome.P < condition.Alpha;
        TRunTally one;
        one.PSum.Add(outcome.P);
        one.WithInterval = outcome.HasInterval ? 1 : 0;
        one.Covered = outcome.Covered ? 1 : 0;
        // Taken only for the addition, so that threads simulate side by side and wait just for the
        // shared tally.
        const std::lock_guard<std::mutex> hold(lock);
        tally.Add(one);
        return rejected;
    };
    // Rejected stays 0 in each run's own tally because the pool counts the returned values. It and
    // Runs are set once the workers have stopped, so they need no lock.
    tally.Rejected = CountParallelRuns(own, threads, run, context, phrase);
    tally.Runs = own;
    return tally;
}

} // namespace

bool StudyTestHasInterval(TPowerTest test) {
    return test == TPowerTest::Deficit || test == TPowerTest::BayesianDeficit;
}

// With two tasks the hypothesis is about the difference, so effects of -2 on both tasks still
// satisfy it although the patient is far from the controls.
bool StudyNullHolds(const TStudyCondition& condition) {
    return PowerTestTasks(condition.Test) == 1 ? condition.EffectX == 0
                                               : condition.EffectX == condition.EffectY;
}

// Every task has mean 0 and SD 1 in the population, so an effect in SDs is also the patient's
// expected score; OneRun relies on this for the true percentage. Tests of one task ignore EffectY
// and Correlation.
TPowerProblem StudyPowerProblem(const TStudyCondition& condition) {
    TPowerProblem problem;
    problem.Test = condition.Test;
    problem.Alternative = condition.Alternative;
    problem.Alpha = condition.Alpha;
    if (PowerTestTasks(condition.Test) == 1) {
        problem.Means = {0};
        problem.Sds = {1};
        problem.Correlations = {1};
        problem.Expected = {condition.EffectX};
        problem.Names = {"the task"};
    } else {
        const double r = condition.Correlation;
        problem.Means = {0, 0};
        problem.Sds = {1, 1};
        problem.Correlations = {1, r, r, 1};
        problem.Expected = {condition.EffectX, condition.EffectY};
        problem.Names = {"task X", "task Y"};
    }
    problem.Prior = condition.Prior;
    problem.Runs = condition.Runs;
    problem.Iterations = condition.Iterations;
    problem.Simulate = true;
    return problem;
}

void CheckStudyCondition(const TStudyCondition& condition) {
    // Comes first because StudyPowerProblem fills in no covariates for such a test.
    if (PowerTestTakesCovariates(condition.Test)) {
        throw EArgumentError(std::string("The study does not simulate the ") +
                             PowerTestName(condition.Test) + " test, which needs covariates.");
    }
    const TPowerProblem problem = StudyPowerProblem(condition);
    CheckPowerProblem(problem);
    // The problem carries no n, so its range is checked here; the lower bound depends on the test.
    if (condition.N < SmallestPowerN(problem) || condition.N > MaxStudyN) {
        throw EArgumentError(
            "n must be a whole number from " + std::to_string(SmallestPowerN(problem)) + " to " +
            std::to_string(MaxStudyN) + "; it is " + std::to_string(condition.N) + ".");
    }
    if (condition.Runs < 1 || condition.Runs > MaxPowerRuns) {
        throw EArgumentError("The runs must be a whole number from 1 to " +
                             std::to_string(MaxPowerRuns) + ".");
    }
    if ((condition.Test == TPowerTest::BayesianDeficit || condition.Test == TPowerTest::Bsdt) &&
        (condition.Iterations < 1 || condition.Iterations > MaxStudyIterations)) {
        throw EArgumentError("The iterations must be a whole number from 1 to " +
                             std::to_string(MaxStudyIterations) + ".");
    }
    // Written as a negation so that a NaN level is refused too.
    if (!(condition.Confidence > 0.5 && condition.Confidence < 1)) {
        throw EArgumentError("The interval's level must lie between 0.5 and 1.");
    }
}

TStudyConditionResult StudyResultOfTally(const TStudyCondition& condition, const TRunTally& tally) {
    TStudyConditionResult result;
    result.Tally = tally;
    result.NullHolds = StudyNullHolds(condition);
    const auto runs = static_cast<double>(tally.Runs);
    // An empty tally keeps the result's initial values instead of dividing by 0.
    if (tally.Runs > 0) {
        result.RejectionRate = static_cast<double>(tally.Rejected) / runs;
        // The binomial standard error: a rate of 0.05 over 10000 runs gives sqrt(0.05 * 0.95 /
        // 10000), about 0.0022.
        result.RejectionSe = std::sqrt(result.RejectionRate * (1 - result.RejectionRate) / runs);
        result.MeanP = static_cast<double>(tally.PSum.Mean(tally.Runs));
    }
    result.HasInterval = StudyTestHasInterval(condition.Test);
    if (result.HasInterval && tally.WithInterval > 0) {
        const auto with = static_cast<double>(tally.WithInterval);
        // Divided by the runs that had an interval, not by all: of 1000 runs with 990 intervals,
        // 940 covering gives 0.949, and 10 are reported as without one.
        result.Coverage = static_cast<double>(tally.Covered) / with;
        result.CoverageSe = std::sqrt(result.Coverage * (1 - result.Coverage) / with);
    }
    // Kept apart from the coverage so that the count is still reported when no run had an
    // interval.
    if (result.HasInterval) {
        result.RunsWithoutInterval = tally.Runs - tally.WithInterval;
    }
    return result;
}

std::vector<TStudyConditionResult>
RunSimulationStudy(const std::vector<TStudyCondition>& conditions, std::uint32_t seed, int threads,
                   const TRunContext& context) {
    if (conditions.empty() || conditions.size() > static_cast<std::size_t>(MaxStudyConditions)) {
        throw EArgumentError("A study has from 1 to " + std::to_string(MaxStudyConditions) +
                             " conditions.");
    }
    if (seed > MaxStudySeed) {
        throw EArgumentError("The seed must be a whole number from 1 to " +
                             std::to_string(MaxStudySeed) + ".");
    }
    TRunShare* share = context.Share();
    double total = 0;
    for (const TStudyCondition& condition : conditions) {
        // Checking all conditions up front means a bad last one is refused before any time goes
        // into simulating the others.
        CheckStudyCondition(condition);
        total += static_cast<double>(condition.Runs);
    }
    std::vector<TStudyConditionResult> results;
    double done = 0;
    const std::size_t count = conditions.size();
    for (std::size_t c = 0; c < count; ++c) {
        const TStudyCondition& condition = conditions[c];
        const TPowerProblem problem = StudyPowerProblem(condition);
        const TPowerRunSampler sampler(problem);
        // The position selects the random streams, so reordering the conditions changes their
        // draws. The name, counted from 1, is what a share files the tally under, so shards and
        // merge need the same order.
        const auto index = static_cast<std::uint32_t>(c);
        const std::string name = "condition " + std::to_string(c + 1);
        const std::string phrase = name + " of " + std::to_string(count);
        const double weight = static_cast<double>(condition.Runs);
        // Weights progress by runs: with conditions of 1000 and 3000 runs, halfway through the
        // second is (1000 + 0.5 * 3000) / 4000 = 0.625. The value of done is copied at this point,
        // and the derived context keeps the caller's warnings and stop request.
        const TRunContext part = context.WithProgress(
            [&context, done, weight, total](double fraction, const std::string& text) {
                context.Progress((done + fraction * weight) / total, text);
            });
        const auto tally_runs = [&](std::int64_t first, std::int64_t every) {
            return TallyRuns(condition, sampler, seed, index, first, every, threads, part, phrase);
        };
        // A shard's tally holds its own runs, a merge's every run.
        const TRunTally tally =
            share != nullptr ? share->Tally(name, condition.Runs, tally_runs) : tally_runs(0, 1);
        done += weight;
        results.push_back(StudyResultOfTally(condition, tally));
    }
    context.Progress(1, "done");
    return results;
}
