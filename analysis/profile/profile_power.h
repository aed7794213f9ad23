// The power of the profile test, in closed form, and the number of controls
// that reaches a target power.
//
// The patient is a draw from the control population shifted by a vector whose
// squared Mahalanobis length is Delta^2. Then x* - xbar is normal with that
// mean and covariance Sigma (n + 1)/n, so n/(n + 1) D^2 is Hotelling's T^2
// with non-centrality n Delta^2 / (n + 1), and the test's F follows the
// non-central F on (k, n - k) with that non-centrality:
//   power = P(F'(k, n - k, n Delta^2 / (n + 1)) > F_(1 - alpha)(k, n - k)).
// As n grows the power tends to that of the chi-square test with the
// population known, P(chi'^2(k, Delta^2) > chi^2_(1 - alpha)(k)).
//
// The other convention, patient_fixed: the patient's scores are the expected
// profile itself, as the regression's power holds its patient. Then x* - xbar
// has covariance Sigma / n, n D^2 is Hotelling's T^2 with non-centrality
// n Delta^2, (n - k)/(k (n - 1)) n D^2 is F'(k, n - k, n Delta^2), and the
// test's F is that over n + 1:
//   power = P(F'(k, n - k, n Delta^2) > (n + 1) F_(1 - alpha)(k, n - k)).
// As n grows D^2 tends to Delta^2 itself: the power tends to 1 when Delta^2
// lies above chi^2_(1 - alpha)(k), to 1/2 at it and to 0 below.
#pragma once

#include <cstdint>

#include "analysis/power/sample_size_search.h"

// n > k controls, delta_squared >= 0, 0 < alpha < 1. EArgumentError otherwise.
long double ProfilePower(long double delta_squared, std::int32_t k, std::int32_t n, double alpha,
                         bool patient_fixed = false);

// The power as the number of controls grows without bound.
long double ProfileLimitingPower(long double delta_squared, std::int32_t k, double alpha,
                                 bool patient_fixed = false);

// The smallest n (from k + 2, doubling up to 10^6, then bisection) whose power
// reaches target; power grows with n. A target at or above the limiting power
// is reported out of reach without a search.
TSampleSizeResult ProfileSampleSize(long double delta_squared, std::int32_t k, double alpha,
                                     double target, bool patient_fixed = false);
