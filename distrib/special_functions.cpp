// Special functions of the distribution library, in extended precision.
//
// The incomplete gamma and beta functions follow the classical series and
// continued-fraction evaluations (series for P(a, x) when x < a + 1, the
// Legendre continued fraction for Q(a, x) otherwise; the even/odd continued
// fraction for I_x(a, b), applied to the side of the mean where it converges
// fast). All iterations stop at the library's tolerance, 5e-12.
#include "special_functions.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "argument_checks.h"
#include "fp_faults.h"
#include "locale_free_number.h"

namespace {

// The continued fractions converge in O(sqrt(max(a, b))) levels for every
// argument that reaches them through Gamma_p, Beta_i and the distributions
// (under ten thousand levels at the 2147483647 parameter limit). A fraction
// that has not converged after a hundred times as many never will: it is an
// error, not a hang.
constexpr std::int64_t Fraction_level_limit = 1'000'000;

#if TARVELIN_FP_FLAGS
constexpr int Fault_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
#endif

std::string Value_text(long double x) {
    if (std::isnan(x)) {
        return "NaN";
    }
    if (std::isinf(x)) {
        return x > 0 ? "+infinity" : "-infinity";
    }
    return FormatCNumber("%.18Lg", x);
}

// A non-finite argument would keep the convergence test of a continued
// fraction from ever succeeding.
void Require_finite(const char* function, const char* name, long double value) {
    if (!std::isfinite(value)) {
        throw EMathError(std::string(function) + ": the argument " + name +
                         " is not a finite number (" + Value_text(value) + ")");
    }
}

[[noreturn]] void Fail_to_converge(const char* function, long double x, long double a,
                                   const char* reason) {
    throw EMathError(std::string(function) + " " + reason + " for x = " + Value_text(x) +
                     ", a = " + Value_text(a));
}

} // namespace

bool Nearly_equal(long double a, long double b) {
    return std::fabs(a - b) < Tolerance;
}

bool Is_whole_number(long double x) {
    // nearbyint rounds to the nearest integer, halves to even, in the default
    // rounding mode.
    return std::fabs(x) < Integer_limit && Nearly_equal(x, std::nearbyint(x));
}

long double Power_int(long double x, std::int32_t n) {
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    long double result = 1;
    long double power = x; // x, x^2, x^4, ...
    while (m != 0) {
        if ((m & 1u) != 0) {
            result *= power;
        }
        m >>= 1;
        if (m != 0) {
            // Squared only while a higher bit remains, so that no unused
            // power can overflow.
            power *= power;
        }
    }
    return n < 0 ? 1 / result : result;
}

long double Power_real(long double base, long double exponent) {
    if (exponent == 0) {
        return 1;
    }
    if (base == 0 && exponent > 0) {
        return 0;
    }
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= Integer_limit) {
        return Power_int(base, static_cast<std::int32_t>(exponent));
    }
    return std::exp(exponent * std::log(base));
}

std::int32_t Floor_value(long double x) {
    const long double whole = std::trunc(x);
    // The integer part must fit the 32-bit result; a conversion outside that
    // range (or of a NaN) is an invalid operation.
    if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) {
        throw EMathError("Invalid floating point operation: Floor_value of " + Value_text(x) +
                         " lies outside the 32-bit integer range");
    }
    std::int32_t result = static_cast<std::int32_t>(whole);
    if (x - whole < 0) {
        result -= 1;
    }
    return result;
}

// Lanczos-type series with six coefficients; the denominators are x, x + 1,
// ..., x + 5. Relative error about 2e-10 for x > 0.
long double Log_gamma(long double x) {
    static constexpr long double Coefficients[6] = {76.18009172947146L,     -86.50532032941677L,
                                                    24.01409824083091L,     -1.231739572450155L,
                                                    0.1208650973866179e-2L, -0.5395239384953e-5L};
    long double y = x - 1;
    long double t = y + 5.5L;
    t = (y + 0.5L) * std::log(t) - t;
    long double s = 1;
    for (const long double c : Coefficients) {
        y = y + 1;
        s = s + c / y;
    }
    return t + std::log(2.5066282746310005L * s);
}

namespace {

// ln Gamma(a) for the shape of an incomplete gamma function. Every normal
// distribution function has the shape 0.5, so its value is computed once;
// the value is Log_gamma(a) to the bit for every shape.
long double Log_gamma_of_shape(long double a) {
    static const long double log_gamma_half = Log_gamma(0.5L);
    return a == 0.5L ? log_gamma_half : Log_gamma(a);
}

} // namespace

// Series of P(a, x): sum of x^n / (a (a + 1) ... (a + n)), at most 100 terms
// after the first; the sum reached at the limit is used.
long double Gamma_series(long double x, long double a) {
    if (Nearly_equal(0, x)) {
        return 0;
    }
    long double ap = a;
    long double sum = 1 / a;
    long double term = sum;
    int n = 1;
    do {
        ap = ap + 1;
        term = term * x / ap;
        sum = sum + term;
        n = n + 1;
    } while (!(std::fabs(term) < Tolerance * std::fabs(sum) || n > 100));
    return sum * std::exp(-x + a * std::log(x) - Log_gamma_of_shape(a));
}

// Continued fraction of Q(a, x), numerator and denominator by their
// three-term recurrences, renormalised by the last numerator at each level.
long double Gamma_fraction(long double x, long double a) {
    Require_finite("Gamma_fraction", "x", x);
    Require_finite("Gamma_fraction", "a", a);
    long double g = 0;
    long double g_old = 1;
    long double a0 = 1;
    long double a1 = x;
    long double b0 = 0;
    long double b1 = 1;
    long double fac = 1;
    for (std::int64_t level = 1;; ++level) {
        const long double n = static_cast<long double>(level);
        const long double an = n - a;
        a0 = (a1 + a0 * an) * fac;
        b0 = (b1 + b0 * an) * fac;
        const long double anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0) {
            g_old = g;
            fac = 1 / a1;
            g = b1 * fac;
        }
        const long double change = std::fabs((g - g_old) / g);
        if (std::isnan(change)) {
            Fail_to_converge("Gamma_fraction", x, a, "produced no number");
        }
        if (change < Tolerance) {
            break;
        }
        if (level >= Fraction_level_limit) {
            Fail_to_converge("Gamma_fraction", x, a, "did not converge");
        }
    }
    return std::exp(-x + a * std::log(x) - Log_gamma_of_shape(a)) * g;
}

long double Gamma_p(long double x, long double a) {
    Check_bound(Id_inclusive_lower_limit_1, x, 0);
    Fail_if(x > Integer_limit, Id_argument_too_large);
    Check_bound(Id_lower_limit_1, a, 0);
    Fail_if(a > Integer_limit, Id_argument_too_large);
    if (x < a + 1) {
        return Gamma_series(x, a);
    }
    return 1 - Gamma_fraction(x, a);
}

// Continued fraction of the incomplete beta function, the even and the odd
// step of each level together, renormalised by the last denominator.
long double Beta_fraction(long double x, long double a, long double b) {
    Require_finite("Beta_fraction", "x", x);
    Require_finite("Beta_fraction", "a", a);
    Require_finite("Beta_fraction", "b", b);
    long double am = 1;
    long double bm = 1;
    long double az = 1;
    const long double qab = a + b;
    const long double qap = a + 1;
    const long double qam = a - 1;
    long double bz = 1 - qab * x / qap;
    for (std::int64_t level = 1;; ++level) {
        const long double m = static_cast<long double>(level);
        const long double tem = m + m;
        long double d = m * (b - m) * x / ((qam + tem) * (a + tem));
        const long double ap = az + d * am;
        const long double bp = bz + d * bm;
        d = -(a + m) * (qab + m) * x / ((a + tem) * (qap + tem));
        const long double app = ap + d * az;
        const long double bpp = bp + d * bz;
        const long double a_old = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1;
        const long double change = std::fabs(az - a_old);
        if (std::isnan(change)) {
            Fail_to_converge("Beta_fraction", x, a, "produced no number");
        }
        if (change < Tolerance * std::fabs(az)) {
            break;
        }
        if (level >= Fraction_level_limit) {
            Fail_to_converge("Beta_fraction", x, a, "did not converge");
        }
    }
    return az;
}

namespace {

// Steps 2 and 3 of I_x(a, b), kept out of line so that no arithmetic of it is
// moved across the flag tests of Beta_i.
[[gnu::noinline]] long double Beta_i_series(long double x, long double a, long double b) {
    const long double bt = std::exp(Log_gamma(a + b) - Log_gamma(a) - Log_gamma(b) +
                                    a * std::log(x) + b * std::log(1 - x));
    if (x < (a + 1) / (a + b + 2)) {
        return bt * Beta_fraction(x, a, b) / a;
    }
    return 1 - bt * Beta_fraction(1 - x, b, a) / b;
}

} // namespace

// Any arithmetic fault inside the evaluation gives 1 and is not passed on to
// the caller: the fault flags the caller had before the call are what it has
// after it. In the usual case no fault flag is raised on entry, and the cost
// is two reads of the status words.
long double Beta_i(long double x, long double a, long double b) {
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
#if TARVELIN_FP_FLAGS
    const bool raised_before = std::fetestexcept(Fault_flags) != 0;
    std::fexcept_t saved{};
    if (raised_before) {
        std::fegetexceptflag(&saved, Fault_flags);
        std::feclearexcept(Fault_flags);
    }
    long double result = 1;
    bool failed = false;
    try {
        result = Beta_i_series(x, a, b);
        failed = std::fetestexcept(Fault_flags) != 0;
    } catch (const EMathError&) {
        failed = true;
    }
    if (failed) {
        std::feclearexcept(Fault_flags);
        result = 1;
    }
    if (raised_before) {
        std::fesetexceptflag(&saved, Fault_flags);
    }
    return result;
#else
    // Without fault flags a fault shows in the result: an overflow of the
    // leading factor gives an infinity, or a NaN where it meets a zero.
    try {
        const long double result = Beta_i_series(x, a, b);
        return std::isfinite(result) ? result : 1;
    } catch (const EMathError&) {
        return 1;
    }
#endif
}
