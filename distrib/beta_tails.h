// Both tails of the regularized incomplete beta function, each to its own
// relative precision: I_x(a, b) and 1 - I_x(a, b) = I_y(b, a), y = 1 - x
// given by the caller (so that a y formed without cancellation keeps its
// digits).
//
// Algorithm: the continued fraction of I_x(a, b) after its prefactor
// x^a y^b / (a B(a, b)) (Abramowitz and Stegun 26.5.8), evaluated by the
// modified Lentz method (Lentz 1976; Thompson and Barnett 1986) on the side
// where it converges fast (x < (a + 1) / (a + b + 2), else on I_y(b, a)),
// the other tail as 1 minus it (then at least about 0.3). The prefactor's
// logarithm is formed as in DiDonato and Morris (1992, ACM TOMS 18, 360-373,
// BRCOMP): with x0 = a / (a + b),
//   a log(x / x0) + b log(y / y0) + log(a b / (a + b)) / 2 - log(2 pi) / 2
//     - (S(a) + S(b) - S(a + b)),
// S the remainder of Stirling's formula (stirling_correction.h), so that no
// two large log-gammas are subtracted. Accuracy: about 1e-16 relative for
// moderate a and b; the prefactor's exponent carries the rounding of x
// magnified by a (and of y by b), about 1e-19 max(a, b), the conditioning of
// the function itself.
#pragma once

struct TBetaTails {
    long double Lower = 0; // I_x(a, b)
    long double Upper = 1; // 1 - I_x(a, b)
};

// a, b > 0; x + y = 1 with 0 <= x, y <= 1. EMathError when the fraction has
// not converged after a million levels.
TBetaTails Beta_tails(long double x, long double y, long double a, long double b);

// The continued fraction of I_x(a, b) after its prefactor x^a y^b / (a B(a,
// b)), by the modified Lentz method; it converges fast for x < (a + 1) / (a
// + b + 2). EMathError when it has not converged after a million levels.
long double Beta_continued_fraction(long double a, long double b, long double x);

// log(x^a y^b / B(a, b)) as described above, x, y > 0.
long double Log_beta_front(long double x, long double y, long double a, long double b);
