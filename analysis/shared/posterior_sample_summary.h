// The summary of a Bayesian single-case test's Monte Carlo sample, shared by
// the tests with covariates: for each iteration i the patient's standardized
// deviation z_i under that draw of the population's parameters, and
// p_i = Phi(z_i), or Phi(-z_i) for the alternative `greater`.
//
// The p value is the mean of the p_i for a one-sided alternative; for
// `two-sided`, the mean of Phi(z_i) turned to the patient's side (100 minus
// it when it exceeds 50 percent) and doubled. The percentage of the control
// population beyond the patient is 100 times the one-sided mean (below for
// less, above for greater, on the patient's side for two-sided); its interval
// the alpha/2 and 1 - alpha/2 quantiles of 100 p_i (turned for the upper
// side of a two-sided test), the interval on the effect size those of z_i.
// These are the rules of the Bayesian tests without covariates.
#pragma once

#include <cstdint>
#include <vector>

#include "distrib/uniform_random_streams.h"
#include "analysis/shared/test_alternative.h"

struct TMonteCarloSettings {
    std::int32_t Iterations = 100000; // 1 .. 100000000
    double Level = 0.95;              // of the intervals, 0.5 < Level < 1
    TAlternative Alternative = TAlternative::Less;
    TUniformState Start = UniformStartState; // the generator's state at the first draw
};

// How the percentage's limits are held: in extended precision as the
// Bayesian deficit test holds them, or rounded to doubles as the Bayesian
// difference tests round them.
enum class TLimitRounding { Extended, Double };

struct TPosteriorSummary {
    long double PValue = 0;
    bool Above = false;      // the percentage counts controls above the patient
    long double Percent = 0; // % of the control population beyond the patient
    long double PercentLower = 0;
    long double PercentUpper = 0;
    long double ZLower = 0; // interval on the effect size
    long double ZUpper = 0;
};

// The p value from the sum of the p_i (summed in draw order in extended
// precision) of `iterations` draws.
long double PosteriorPValue(long double sum, std::int32_t iterations, TAlternative alternative);

// The whole summary; reorders p and z.
TPosteriorSummary SummarizePosteriorSample(long double sum, std::vector<double>& p,
                                           std::vector<double>& z,
                                           const TMonteCarloSettings& settings,
                                           TLimitRounding rounding);

// Raises EArgumentError naming the bad setting: iterations outside
// 1 .. 100000000, a level not strictly between 0.5 and 1.
void CheckMonteCarloSettings(const TMonteCarloSettings& settings);
