// Both tails of the central F distribution from the incomplete beta function.
#include "f_distribution.h"

#include <cmath>
#include <limits>

#include "argument_checks.h"
#include "beta_tails.h"
#include "special_functions.h"

namespace {

// All three functions run this before any arithmetic, so for f > 0 the denominator df1 f + df2 is
// positive.
void Check_degrees_of_freedom(long double df1, long double df2) {
    Check_bound(Id_lower_limit_2, df1, 0);
    Check_bound(Id_upper_limit_2, df1, Integer_limit);
    Check_bound(Id_lower_limit_3, df2, 0);
    Check_bound(Id_upper_limit_3, df2, Integer_limit);
}

} // namespace

long double F_distribution_lower(long double f, long double df1, long double df2) {
    Check_degrees_of_freedom(df1, df2);
    if (!(f > 0)) {
        return 0;
    }
    const long double denominator = df1 * f + df2;
    return Beta_tails(df1 * f / denominator, df2 / denominator, df1 / 2, df2 / 2).Lower;
}

long double F_distribution_upper(long double f, long double df1, long double df2) {
    Check_degrees_of_freedom(df1, df2);
    if (!(f > 0)) {
        return 1;
    }
    const long double denominator = df1 * f + df2;
    return Beta_tails(df1 * f / denominator, df2 / denominator, df1 / 2, df2 / 2).Upper;
}

long double F_distribution_upper_quantile(long double upper_tail, long double df1,
                                          long double df2) {
    Check_degrees_of_freedom(df1, df2);
    Check_bound(Id_lower_limit_1, upper_tail, 0);
    Check_bound(Id_upper_limit_1, upper_tail, 1);
    // P(F > f) = I_y(df2/2, df1/2) rises with y = df2 / (df1 f + df2), so
    // the bisection is on y, to a bracket a few units in the last place of
    // the extended type wide relative to y (small where the tail is).
    constexpr long double Width = 4 * std::numeric_limits<long double>::epsilon();
    long double low = 0;
    long double high = 1;
    for (int step = 0; step < 20000 && high - low > Width * high; ++step) {
        const long double middle = (low + high) / 2;
        if (Beta_tails(1 - middle, middle, df1 / 2, df2 / 2).Upper < upper_tail) {
            low = middle;
        } else {
            high = middle;
        }
    }
    const long double y = (low + high) / 2;
    return df2 * (1 - y) / (df1 * y);
}
