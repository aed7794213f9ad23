// The chi-square upper tail from the upper incomplete gamma function.
#include "chi_square_tail.h"

#include "argument_checks.h"
#include "special_functions.h"

long double Chi_square_upper(long double x, long double nu) {
    Check_bound(Id_lower_limit_2, nu, 0);
    Check_bound(Id_upper_limit_2, nu, Integer_limit);
    if (!(x > 0)) {
        return 1;
    }
    Fail_if(x > Integer_limit, Id_argument_too_large);
    const long double a = nu / 2;
    const long double half_x = x / 2;
    // Each method converges quickly on its own side of a + 1. For x = 10 and nu = 4, half_x is 5
    // and a is 2, so the fraction is used.
    if (half_x >= a + 1) {
        return Gamma_fraction(half_x, a);
    }
    // The series yields the lower part, hence the subtraction.
    return 1 - Gamma_series(half_x, a);
}
