// The summary of a Bayesian single-case test's Monte Carlo sample: for each
// iteration i the patient's standardized deviation z_i under that draw of
// the population's parameters and p_i = Phi(z_i), the share of that
// population below the patient.
#pragma once

#include <cstdint>

#include "distrib/uniform_random_streams.h"
#include "matrix_handling/matrix.h"
#include "test_alternative.h"

struct TMonteCarloSettings {
    std::int32_t Iterations = 100000; // >= 1
    double Level = 0.95;              // of the intervals, 0.5 < Level < 1
    TAlternative Alternative = TAlternative::Less;
    TUniformState Start = UniformStartState; // the generator's state at the first draw
};

struct TMonteCarloSummary {
    // less: the mean of p_i; greater: the mean of 1 - p_i; two-sided: 100
    // times the mean of p_i turned to the smaller tail, over 50.
    long double PValue = 0;
    // The percentage of the control population beyond the patient: below for
    // less, above for greater, on the patient's side for two-sided.
    long double Percent = 0;
    double PercentLower = 0; // quantiles of 100 p_i (or 100 (1 - p_i))
    double PercentUpper = 0;
    double ZLower = 0; // quantiles of z_i
    double ZUpper = 0;
};

// The running sums of a sample; the same additions in the same order
// whether or not the sample itself is kept.
struct TMonteCarloSums {
    long double Below = 0; // sum of p_i, in iteration order
    long double Above = 0; // sum of 1 - p_i
};

// The p value of the alternative from the sums of `iterations` draws.
long double MonteCarloPValue(const TMonteCarloSums& sums, std::int32_t iterations,
                             TAlternative alternative);

// The whole summary; sorts p and z (1-based, Iterations long). The quantile
// of level q is the sorted sample's element at position nearbyint(q K),
// at least 1.
TMonteCarloSummary SummarizeMonteCarlo(const TMonteCarloSums& sums, TDoubleArray& p,
                                       TDoubleArray& z, const TMonteCarloSettings& settings);

// Raises EArgumentError naming the bad setting: iterations below 1 or above
// 100000000, a level not strictly between 0.5 and 1.
void CheckMonteCarloSettings(const TMonteCarloSettings& settings);
