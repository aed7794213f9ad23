/*
 * Turns a patient's score into a t value, its one-tailed p and the percentage of controls below
 * it. DeficitTest scales the score's distance from the control mean and passes the size of t to
 * StudentTCdf.
 */
#include "analysis/modified_t.h"

#include <cmath>

double StudentTCdf(std::int32_t df, double x) {
    const double theta = std::atan2(x / std::sqrt(static_cast<double>(df)), 1.0);
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double sum = 0;
    // With df 1 the sum stays 0 and only theta counts; with df 4 it is s * (1 + c * c / 2).
    if (df > 1) {
        double term;
        std::int32_t i;
        if (df % 2 != 0) {
            term = c;
            i = 3;
        } else {
            term = 1;
            i = 2;
        }
        sum = term;
        while (i < df) {
            term = term * c * c * static_cast<double>(i - 1) / static_cast<double>(i);
            sum = sum + term;
            i = i + 2;
        }
        sum = s * sum;
    }
    if (df % 2 != 0) {
        // 2/pi to nine decimals, as the published series has it.
        sum = (sum + theta) * 0.636619772;
    }
    return (1 + sum) * 0.5;
}

TDeficitResult DeficitTest(double score, double control_mean, double control_sd, double n) {
    TDeficitResult result;
    const long double ratio = (static_cast<long double>(n) + 1) / n;
    const long double scale = control_sd * std::sqrt(ratio);
    const long double t = (static_cast<long double>(score) - control_mean) / scale;
    const std::int32_t df = static_cast<std::int32_t>(std::nearbyint(n)) - 1;
    const double f = StudentTCdf(df, static_cast<double>(std::fabs(t)));
    const long double p = 1 - static_cast<long double>(f);
    result.T = t;
    result.POneTailed = p;
    // p is the tail beyond |t|, so the sign picks the side: p = 0.03 gives 3 for a negative t and
    // 97 for a positive one.
    result.PercentBelow = (t >= 0) ? 100 * (1 - p) : 100 * p;
    result.MeetsDeficit = p < 0.05L && t < 0;
    return result;
}
