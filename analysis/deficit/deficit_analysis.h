// The test for a deficit on one task: is a patient's score below (or above)
// what the control population would produce? Frequentist (the modified t test
// of the patient as a sample of one) or Bayesian (Monte Carlo over the
// posterior of the control population's mean and standard deviation).
#pragma once

#include <cstdint>

#include "analysis/shared/run_context.h"
#include "analysis/shared/tail_summary.h"
#include "analysis/shared/test_alternative.h"

// The control sample's summary statistics on the task, the patient's score
// and the choices of the test.
struct TDeficitInputs {
    double ControlMean = 0;
    double ControlSd = 1;      // > 0, n - 1 denominator
    std::int32_t ControlN = 3; // whole, >= 3
    double PatientScore = 0;
    bool Bayesian = false;
    TAlternative Alternative = TAlternative::Less;
    double Level = 0.95;              // of every interval, 0.5 < Level < 1
    std::int32_t Iterations = 100000; // Bayesian only
    std::uint32_t Seed = 0;           // Bayesian only; 0 the generator's fixed start
};

struct TDeficitAnalysisResult {
    bool HasT = false;      // the frequentist test's t (the Bayesian test has none)
    long double T = 0;      // negative below the control mean
    long Df = 0;            // n - 1
    long double PValue = 0; // for the alternative
    long double Z = 0;      // (score - mean) / sd
    long double ZLower = 0; // interval on Z at Level
    long double ZUpper = 0;
    TBeyondSide Side = TBeyondSide::Below; // the side the percentage counts
    long double Percent = 0;               // % of the control population beyond the patient on Side
    long double PercentLower = 0;          // interval on Percent at Level
    long double PercentUpper = 0;
    // The frequentist test: the interval's limits before one is moved to
    // take in the estimate (tail_summary.h).
    bool HasUnwidened = false;
    long double PercentLowerUnwidened = 0;
    long double PercentUpperUnwidened = 0;
};

// Runs the frequentist or the Bayesian test as inputs.Bayesian says. Raises
// EArgumentError (a score too far out for the interval search) or EMathError
// (a floating-point fault).
TDeficitAnalysisResult RunDeficitAnalysis(const TDeficitInputs& inputs, const TRunContext& context);

// The frequentist test: t = (x - m) / (s sqrt((n + 1)/n)) with n - 1 degrees
// of freedom, t, the one-tailed p and the percentage computed exactly as the
// dissociation report's deficit test computes them; the interval on Z and on
// the percentage from NoncentralityInterval at the level. The percentage
// counts controls below the patient for `less`, above for `greater`, and on
// the patient's side of the mean for `two-sided` (whose p is twice the smaller
// tail).
TDeficitAnalysisResult FrequentistDeficitTest(const TDeficitInputs& inputs,
                                              const TRunContext& context);
