// Closed-form power of the profile test and the sample-size search.
#include "analysis/profile/profile_power.h"

#include <cmath>
#include <string>

#include "analysis/shared/smallest_n_search.h"
#include "distrib/argument_checks.h"
#include "distrib/f_distribution.h"
#include "distrib/non_central_f_distribution.h"

namespace {

constexpr std::int32_t MaxProfileSearchN = 1'000'000;

void CheckPowerInputs(long double delta_squared, std::int32_t k, double alpha) {
    if (k < 1 || k > 20) {
        throw EArgumentError("The profile's number of tasks must lie between 1 and 20.");
    }
    if (!(delta_squared >= 0) || !(delta_squared <= 1e4L)) {
        throw EArgumentError("The patient's squared distance from the population mean "
                             "(Delta^2) must lie between 0 and 10000.");
    }
    if (!(alpha > 0 && alpha < 1)) {
        throw EArgumentError("The significance level must lie between 0 and 1.");
    }
}

long double PowerAt(long double delta_squared, std::int32_t k, long double n, double alpha) {
    const long double kl = k;
    const long double critical = F_distribution_upper_quantile(alpha, kl, n - kl);
    const long double lambda = n * delta_squared / (n + 1);
    if (lambda > Non_central_f_max_lambda) {
        return 1;
    }
    return 1 - Non_central_f_lower(critical, kl, n - kl, lambda);
}

} // namespace

long double ProfilePower(long double delta_squared, std::int32_t k, std::int32_t n, double alpha) {
    CheckPowerInputs(delta_squared, k, alpha);
    if (n <= k) {
        throw EArgumentError("The power needs more controls than tasks: n = " +
                             std::to_string(n) + ", k = " + std::to_string(k) + ".");
    }
    return PowerAt(delta_squared, k, n, alpha);
}

long double ProfileLimitingPower(long double delta_squared, std::int32_t k, double alpha) {
    CheckPowerInputs(delta_squared, k, alpha);
    return PowerAt(delta_squared, k, 1e9L, alpha);
}

TProfileSampleSize ProfileSampleSize(long double delta_squared, std::int32_t k, double alpha,
                                     double target) {
    CheckPowerInputs(delta_squared, k, alpha);
    if (!(target > 0 && target < 1)) {
        throw EArgumentError("The target power must lie between 0 and 1.");
    }
    TProfileSampleSize s;
    s.LimitingPower = ProfileLimitingPower(delta_squared, k, alpha);
    if (!(target < s.LimitingPower)) {
        s.BeyondLimit = true;
        return s;
    }
    auto power = [&](std::int32_t n) {
        const long double p = PowerAt(delta_squared, k, n, alpha);
        s.Tried.push_back({n, p});
        return p;
    };
    s.N = SmallestReachingN(k + 2, MaxProfileSearchN, target, power);
    s.Reached = s.N > 0;
    return s;
}
