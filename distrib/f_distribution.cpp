// Both tails of the central F distribution from the incomplete beta function.
#include "f_distribution.h"

#include <cmath>

#include "argument_checks.h"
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
    // The negated test also catches a NaN f, which gives 0 here and 1 in the upper tail.
    if (!(f > 0)) {
        return 0;
    }
    const long double denominator = df1 * f + df2;
    return Beta_i(df1 * f / denominator, df1 / 2, df2 / 2);
}

long double F_distribution_upper(long double f, long double df1, long double df2) {
    Check_degrees_of_freedom(df1, df2);
    if (!(f > 0)) {
        return 1;
    }
    const long double denominator = df1 * f + df2;
    // With df1 = df2 = 2 and f = 3 the argument is 2/8 = 0.25, and the lower tail uses 6/8 = 0.75.
    return Beta_i(df2 / denominator, df2 / 2, df1 / 2);
}

long double F_distribution_upper_quantile(long double upper_tail, long double df1,
                                          long double df2) {
    Check_degrees_of_freedom(df1, df2);
    Check_bound(Id_lower_limit_1, upper_tail, 0);
    Check_bound(Id_upper_limit_1, upper_tail, 1);
    // P(F > f) = I_(1-x)(df2/2, df1/2) falls as x = df1 f / (df1 f + df2) rises.
    long double low = 0;
    long double high = 1;
    // The bracket halves from width 1, so it passes below 1e-15 after 50 steps; 200 is only a cap.
    for (int step = 0; step < 200 && high - low > 1e-15L; ++step) {
        const long double middle = (low + high) / 2;
        if (Beta_i(1 - middle, df2 / 2, df1 / 2) > upper_tail) {
            low = middle;
        } else {
            high = middle;
        }
    }
    const long double x = (low + high) / 2;
    // Inverts x = df1 f / (df1 f + df2); the midpoint stays below 1, so the divisor is not zero.
    // For df1 = df2 = 2, x = 0.75 gives 1.5 / 0.5 = 3.
    return df2 * x / (df1 * (1 - x));
}
