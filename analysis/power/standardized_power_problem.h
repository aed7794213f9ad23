// A power problem in standardized units.
//
// Every test whose power is found is unchanged by moving each variable's
// origin, and by putting each variable on its own scale, except the
// unstandardized difference test, which compares the raw difference and so
// takes one scale for both tasks. The simulation therefore runs on the
// problem with every population mean 0 and every SD 1 (for the unstandardized
// difference test: the larger task SD 1), the expected scores and covariate
// values moved and scaled alike. Summaries of any size then draw samples of
// ordinary size: a population mean of 1e20 with SD 15 no longer swallows the
// deviations of the simulated controls, and squares no longer overflow.
#pragma once

#include "analysis/power/power_problem.h"

// The largest distance of an expected score or a covariate value from its
// population mean, in population SDs, for which power is found; far beyond
// it the power is 0 or 1 to every printed digit.
inline constexpr double MaxPowerDistanceSds = 1000;

// problem with means 0 and SDs 1 (see above). Raises EArgumentError naming
// the value as given and the range that works when a value lies more than
// MaxPowerDistanceSds SDs from its mean, or when its distance is not a
// finite number.
TPowerProblem StandardizedPowerProblem(const TPowerProblem& problem);
