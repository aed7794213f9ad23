// A simulation study of the single-case tests: over a grid of conditions
// (the test, the number of controls, the correlation of the tasks, the
// patient's expected deviations, the alternative, alpha), how often does the
// test reject the null hypothesis, how often does its interval on the
// percentage of controls below the patient contain the true percentage, and
// what is its mean p?
//
// A condition is a power problem at one n in standardized units (the
// population's means 0 and SDs 1, so the patient's expected score on a task
// is its effect), simulated as SimulatedPower simulates it (simulated_power.h):
// each run draws the patient (the expected scores plus a deviation from the
// population) and n controls, and runs the test. The runs of every
// condition have streams of their own (study_run_streams.h), so a
// condition's result depends neither on the number of threads nor on how
// the runs are split between processes.
//
// Per condition the runs add up to a tally of whole numbers (run_tally.h):
// the rejections (p < alpha), for the tests with an interval on the
// percentage below the patient (the frequentist and the Bayesian deficit
// tests) the intervals at the confidence level that contained the true
// percentage, and the exact sum of the p values. The true percentage of a
// run is 100 Phi(z) for the z of the patient's simulated score: the interval
// is on the percentage of the population below the patient's score, which
// for a patient at the expected score is 100 Phi(effect).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/covariates/covariate_difference.h"
#include "analysis/power/power_problem.h"
#include "analysis/shared/run_context.h"
#include "analysis/shared/run_tally.h"

struct TStudyCondition {
    TPowerTest Test = TPowerTest::Deficit; // not one with covariates
    std::int32_t N = 20;
    double Correlation = 0; // of the two tasks (difference tests)
    double EffectX = 0;     // the task's, or task X's, expected deviation in SDs
    double EffectY = 0;     // task Y's (difference tests)
    TAlternative Alternative = TAlternative::Less;
    double Alpha = 0.05;
    double Confidence = 0.95; // of the deficit tests' interval, 0.5 < level < 1
    std::int64_t Runs = 1000;
    std::int32_t Iterations = 10000; // Bayesian tests
    TDifferencePrior Prior = TDifferencePrior::Calibrated;
};

struct TStudyConditionResult {
    TRunTally Tally;
    bool NullHolds = false;   // the effects make the null hypothesis true
    double RejectionRate = 0; // the Type I error where the null holds, else the power
    double RejectionSe = 0;   // sqrt(rate (1 - rate) / runs)
    bool HasInterval = false;
    double Coverage = 0; // of the interval, when it has one
    double CoverageSe = 0;
    // Runs of a test with an interval whose patient lay beyond the
    // interval's reach: their p counts, the coverage is of the others.
    std::int64_t RunsWithoutInterval = 0;
    double MeanP = 0;
};

// Whether the test has an interval on the percentage below the patient.
bool StudyTestHasInterval(TPowerTest test);

// The null hypothesis holds: no deviation on the task, or the same on both.
bool StudyNullHolds(const TStudyCondition& condition);

// The condition as a power problem in standardized units (simulated even
// for a test in closed form).
TPowerProblem StudyPowerProblem(const TStudyCondition& condition);

// Raises EArgumentError naming the first value of the condition out of the
// study's range (test, n, runs, iterations, alpha, level, correlation).
void CheckStudyCondition(const TStudyCondition& condition);

// The results of the conditions in order, condition i simulated from the
// streams of index i of seed `seed` (0: none; 1 .. MaxStudySeed). The
// progress goes to context as "condition I of C" with the fraction of every
// condition's runs done; a cancelled context ends the study with
// ERunCancelled. When the context carries a share of the runs (run_share.h)
// each condition is tallied through it as "condition I". Errors of a run
// (a sample the test refuses) propagate.
std::vector<TStudyConditionResult>
RunSimulationStudy(const std::vector<TStudyCondition>& conditions, std::uint32_t seed, int threads,
                   const TRunContext& context);

// The rates of a tally.
TStudyConditionResult StudyResultOfTally(const TStudyCondition& condition, const TRunTally& tally);
