// What a simulated run of a study's condition costs, for the study's
// progress: its conditions differ in cost per run by orders of magnitude,
// while the study counts its progress in runs (see FractionByCost in
// time_estimate.h).
#pragma once

#include "analysis/study/simulation_study.h"

// A run's cost in microseconds on one core, as measured with tarvelin-cli
// study -j 1 on one condition at a time: about 3 for the run itself and 0.1
// per control drawn, 125 more for the deficit test's interval search, 0.2 per
// iteration of the Bayesian deficit test and 0.75 per iteration of the
// Bayesian standardized difference test. Only the ratios matter; they are
// good to about a third, well inside the estimate's factor of two.
double StudyRunCost(const TStudyCondition& condition);
