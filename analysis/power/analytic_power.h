// The power of the frequentist test of a deficit on one task, and of the
// unstandardized difference test on two, in closed form.
//
// The patient is a draw from the control population shifted by the expected
// deviation D, so with population SD sigma (of the task, or of the
// difference between the tasks for the difference test) the test's
// t = (x - m) / (s sqrt((n + 1) / n)) follows the non-central t distribution
// with n - 1 degrees of freedom and non-centrality
// delta = (D / sigma) / sqrt((n + 1) / n): the numerator is normal with mean
// D and variance sigma^2 (n + 1) / n, and (n - 1) s^2 / sigma^2 is an
// independent chi-square with n - 1 degrees of freedom. With t_q the q
// quantile of the central t with n - 1 degrees of freedom and F the
// non-central t distribution function:
//   less       F(t_alpha)
//   greater    1 - F(t_(1 - alpha))
//   two-sided  F(t_(alpha/2)) + 1 - F(t_(1 - alpha/2)).
// As n grows the power tends to that of the normal test with the population
// known: Phi(z_alpha - D/sigma) for less, Phi(z_alpha + D/sigma) for greater,
// and the sum of both with alpha/2 for two-sided.
#pragma once

#include <cstdint>

#include "analysis/shared/test_alternative.h"

// The power at n >= 2 controls for the standardized expected deviation
// effect = D / sigma. Raises EArgumentError or EMathError when the
// distributions cannot be evaluated (a non-centrality beyond their range).
long double AnalyticTPower(long double effect, std::int32_t n, double alpha,
                           TAlternative alternative);

// The limit of the power as n grows, for a test whose statistic tends to a
// normal deviate with mean `effect` and variance 1.
long double LimitingNormalPower(long double effect, double alpha, TAlternative alternative);
