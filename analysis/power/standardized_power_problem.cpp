// Moving and scaling a power problem to standardized units.
#include "analysis/power/standardized_power_problem.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "distrib/argument_checks.h"
#include "distrib/locale_free_number.h"

namespace {

using ld = long double;

// Ten significant digits, so two values that differ only beyond them give the same text; Distance
// compares its limits that way.
std::string Plain(ld value) {
    return FormatCNumber("%.10Lg", value);
}

// (value - mean) / scale, refused when it is too far out or not finite.
double Distance(double value, double mean, double sd, ld scale, const std::string& what,
                const std::string& name) {
    const ld z = (static_cast<ld>(value) - mean) / scale;
    // A NaN compares false with any limit, so it needs the separate finiteness test to be refused.
    if (!std::isfinite(z) || std::fabs(z) > MaxPowerDistanceSds) {
        const ld lower = mean - MaxPowerDistanceSds * static_cast<ld>(sd);
        const ld upper = mean + MaxPowerDistanceSds * static_cast<ld>(sd);
        // The range is left out when both limits print alike: with mean 1e20 and SD 15 they are
        // 1e20 plus and minus 15000, and both read 1e+20.
        const std::string range = Plain(lower) == Plain(upper)
                                      ? ""
                                      : ", from " + Plain(lower) + " to " + Plain(upper);
        throw EArgumentError("The " + what + " " + Plain(value) +
                             " lies too far from the population mean " + Plain(mean) + " of " +
                             name + " (SD " + Plain(sd) + "): power is found for values within " +
                             Plain(MaxPowerDistanceSds) + " SDs (" +
                             Plain(MaxPowerDistanceSds * static_cast<ld>(sd)) + ") of the mean" +
                             range + ".");
    }
    return static_cast<double>(z);
}

// Variables are numbered with the tasks first and the covariates after them. Names may be shorter
// than that list; index 2 without a name becomes "variable 3".
std::string NameOf(const TPowerProblem& problem, std::size_t i) {
    if (i < problem.Names.size()) {
        return problem.Names[i];
    }
    return "variable " + std::to_string(i + 1);
}

} // namespace

TPowerProblem StandardizedPowerProblem(const TPowerProblem& problem) {
    TPowerProblem units = problem;
    const std::size_t tasks = problem.Expected.size();
    const std::size_t variables = problem.Means.size();
    // Must come before the loops, which index Sds and Expected by these counts.
    if (problem.Sds.size() != variables || tasks > variables) {
        return units; // CheckPowerProblem names what is missing
    }
    // Stays 0 for the other tests, which tells the loop below to use each variable's own SD.
    ld common = 0;
    if (problem.Test == TPowerTest::Udt) {
        for (std::size_t i = 0; i < tasks; ++i) {
            common = std::fmax(common, static_cast<ld>(problem.Sds[i]));
        }
    }
    for (std::size_t i = 0; i < variables; ++i) {
        const double sd = problem.Sds[i];
        if (!(sd > 0) || !std::isfinite(sd)) {
            // Earlier variables may already be converted in units, but this SD is still as given,
            // so the later check meets the bad value itself.
            return units; // refused by CheckPowerProblem with its own message
        }
        // With Udt and task SDs 10 and 20, both tasks are divided by 20: their SDs become 0.5 and
        // 1, and an expected score of 70 with mean 50 becomes 1. A covariate is still divided by
        // its own SD.
        const ld scale = i < tasks && common > 0 ? common : static_cast<ld>(sd);
        const double mean = problem.Means[i];
        if (i < tasks) {
            units.Expected[i] = Distance(problem.Expected[i], mean, sd, scale,
                                         "expected score", NameOf(problem, i));
        } else if (i - tasks < problem.CovariateValues.size()) {
            units.CovariateValues[i - tasks] =
                Distance(problem.CovariateValues[i - tasks], mean, sd, scale,
                         "patient's value", NameOf(problem, i));
        }
        units.Means[i] = 0;
        units.Sds[i] = static_cast<double>(static_cast<ld>(sd) / scale);
    }
    return units;
}
