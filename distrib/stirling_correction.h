// The remainder of Stirling's formula, log Gamma(z) - ((z - 1/2) log z - z +
// log(2 pi)/2), by which the normalizations of the incomplete beta and gamma
// functions and of the Poisson weights are formed without the cancellation
// of large log-gammas. Below 10 it is the difference itself (its terms are
// below 25 there, so the extended type's log-gamma leaves about 3e-18
// absolute); from 10 on, the asymptotic series 1/(12 z) - 1/(360 z^3) + ...
// to the term in z^-19 (Abramowitz and Stegun 6.1.40), whose first omitted
// term is below 1e-19 at z = 10.
#pragma once

long double Stirling_correction(long double z);
