// The summary of a Monte Carlo sample of tail probabilities, shared by the
// Bayesian single-case tests: the mean turned to the alternative's side, and
// empirical quantiles at a level.
#pragma once

#include <cstdint>
#include <vector>

// 1-based positions in the sorted sample of K draws of the alpha/2 and
// 1 - alpha/2 quantiles (alpha = 1 - level): nearbyint(K * alpha/2) and
// nearbyint(K * (1 - alpha/2)), kept within 1 .. K. At a level of 0.95 and
// 100000 draws these are the positions 2500 and 97500 of the dissociation
// report's Bayesian interval.
void QuantilePositions(std::int32_t draws, double level, std::int32_t& low, std::int32_t& high);

// The value at 1-based position `position` of sample in ascending order
// (nth_element: the same value a full sort gives). Reorders sample.
double OrderStatistic(std::vector<double>& sample, std::int32_t position);
