// Special functions of the distribution library, all in extended precision
// (80-bit long double).
//
// Note the argument order of the incomplete gamma functions: the integration
// limit x first, the shape a second.
#pragma once

#include <cstdint>
#include <string>

// The library's one tolerance: near-equality, convergence, quantile search.
inline constexpr long double Tolerance = 5e-12L;

// 2147483647 stands for infinity: default support and parameter limits.
inline constexpr long double Integer_limit = 2147483647.0L;

// |a - b| < 5e-12 (absolute, not relative).
bool Nearly_equal(long double a, long double b);

// |x| < 2147483647 and x is within 5e-12 of its nearest integer (halves to even).
bool Is_whole_number(long double x);

// x^n by binary exponentiation; negative n gives 1 / x^|n|.
long double Power_int(long double x, std::int32_t n);

// base^exponent: 1 for exponent 0, 0 for base 0 and exponent > 0, Power_int for
// whole exponents up to 2147483647 in size, otherwise exp(exponent * ln base).
long double Power_real(long double base, long double exponent);

// The largest integer not above x. EMathError (an invalid operation) when the
// integer part of x lies outside the 32-bit range or x is NaN.
std::int32_t Floor_value(long double x);

// ln Gamma(x), x > 0, by a six-term Lanczos-type series.
long double Log_gamma(long double x);

// Regularized lower incomplete gamma P(a, x) by its series (at most 100 terms).
long double Gamma_series(long double x, long double a);

// Regularized upper incomplete gamma Q(a, x) by its continued fraction.
// EMathError naming the function and its arguments when an argument is not
// finite, when the fraction produces NaN or when it has not converged after a
// million levels (it never hangs).
long double Gamma_fraction(long double x, long double a);

// Regularized lower incomplete gamma P(a, x) with argument checks
// (x >= 0, x <= 2147483647, a > 0, a <= 2147483647).
long double Gamma_p(long double x, long double a);

// Continued fraction of the regularized incomplete beta function; the same
// EMathError guards as Gamma_fraction.
long double Beta_fraction(long double x, long double a, long double b);

// Regularized incomplete beta I_x(a, b); 0 for x <= 0, 1 for x >= 1, and 1 when
// an arithmetic fault (or an EMathError of a continued fraction) occurs inside
// it. The caller's floating-point fault flags are left as they were. No
// argument checks.
long double Beta_i(long double x, long double a, long double b);
