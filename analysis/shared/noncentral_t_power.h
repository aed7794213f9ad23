// The power of a t test whose statistic, under the alternative, is a
// non-central t: T' with df degrees of freedom and non-centrality delta is
// compared with the central t's critical values multiplied by scale
//   less:      P(T' <= -u_alpha scale)
//   greater:   P(T' > u_alpha scale)
//   two-sided: P(T' <= -u_(alpha/2) scale) + P(T' > u_(alpha/2) scale),
// u_p the central t's upper p quantile (t_upper_quantile.h). Each tail comes
// from the non-central t's own lower or upper tail (non_central_t_tail.h),
// never as 1 minus the other, so the power keeps its relative digits however
// small (about 1e-15).
#pragma once

#include "analysis/shared/test_alternative.h"

long double NoncentralTPower(long double df, long double delta, long double scale, double alpha,
                             TAlternative alternative);
