// The power report's text. Closed-form powers are printed to 7 decimals; a
// simulated power to 4, its standard error being at least 1e-4 for up to a
// million runs.
#include "power_report.h"

#include "plain_number.h"

namespace {

// Turns a solved power problem into lines of text, without calculating any power itself.
// PowerReportLines reads the problem through the input's pointer and writes the title,
// populations, covariates, alternative and method. It then hands the same input to
// PowerAnswerLines for the closing lines, passing on whether the power was simulated so that both
// halves agree. PowerAnswerLines can also be called by itself, because it never touches the
// problem pointer.
const char* TestTitle(TPowerTest test) {
    switch (test) {
    case TPowerTest::Deficit:
        return "the test of a deficit on one task (frequentist)";
    case TPowerTest::BayesianDeficit:
        return "the Bayesian test of a deficit on one task";
    case TPowerTest::Udt:
        return "the unstandardized difference test";
    case TPowerTest::Rsdt:
        return "the revised standardized difference test";
    case TPowerTest::Bsdt:
        return "the Bayesian standardized difference test";
    case TPowerTest::DeficitCov:
        return "the Bayesian test of a deficit on one task with covariates";
    case TPowerTest::BsdtCov:
        return "the Bayesian standardized difference test with covariates";
    }
    // Reached for a value that no case matches; without it the function would run off its end,
    // which is undefined behaviour.
    return "";
}

} // namespace

// The set is listed by hand and an unlisted test counts as not Bayesian, so a new Bayesian test
// must be added here or its report loses the iterations per run.
bool PowerTestIsBayesian(TPowerTest test) {
    return test == TPowerTest::BayesianDeficit || test == TPowerTest::Bsdt ||
           test == TPowerTest::BsdtCov || test == TPowerTest::DeficitCov;
}

std::vector<std::string> PowerReportLines(const TPowerReportInput& input) {
    // The pointer is null by default and is not checked, so a caller must set it first.
    const TPowerProblem& problem = *input.Problem;
    // Names, Means and Sds hold the k tasks first and then the m covariates, while CovariateValues
    // holds the covariates alone. With k = 2 the first covariate is therefore entry 2 of the
    // former and entry 0 of the latter.
    const std::size_t k = static_cast<std::size_t>(PowerTestTasks(problem.Test));
    const std::size_t m = problem.CovariateValues.size();
    const bool simulated = !PowerTestIsAnalytic(problem.Test);
    const bool bayesian = PowerTestIsBayesian(problem.Test);
    const bool bayesian_difference =
        problem.Test == TPowerTest::Bsdt || problem.Test == TPowerTest::BsdtCov;
    std::vector<std::string> lines;
    std::string title = std::string("Power of ") + TestTitle(problem.Test);
    if (bayesian_difference) {
        title += problem.Prior == TDifferencePrior::Calibrated ? " (calibrated prior)"
                                                               : " (standard prior)";
    }
    lines.push_back(title);
    lines.push_back("");
    for (std::size_t i = 0; i < k; ++i) {
        lines.push_back(" Population of " + problem.Names[i] + ": mean " + PlainNumber(problem.Means[i]) +
                        ", SD " + PlainNumber(problem.Sds[i]) + "; the patient's expected score " +
                        PlainNumber(problem.Expected[i]));
    }
    if (k == 2) {
        // Entry 1 is row 0, column 1 of the flat matrix, and since the tasks come first it pairs
        // the two tasks whether or not covariates follow.
        lines.push_back(" Correlation of the tasks: " + PlainNumber(problem.Correlations[1]));
    }
    for (std::size_t c = 0; c < m; ++c) {
        lines.push_back(" Covariate " + problem.Names[k + c] + ": mean " +
                        PlainNumber(problem.Means[k + c]) + ", SD " + PlainNumber(problem.Sds[k + c]) +
                        "; the patient's value " + PlainNumber(problem.CovariateValues[c]));
    }
    if (PowerTestTakesCovariates(problem.Test)) {
        lines.push_back(" Correlations from " + input.CorrelationsSource);
    }
    lines.push_back(" Alternative: " + std::string(AlternativeName(problem.Alternative)) +
                    "; alpha " + PlainNumber(problem.Alpha));
    if (simulated) {
        std::string line = " Simulation: " + std::to_string(PowerRuns(problem)) + " runs";
        if (bayesian) {
            line += " of " + std::to_string(problem.Iterations) + " Monte Carlo iterations each";
        }
        line += ", generator " + (input.Seed == 0 ? std::string("from its fixed start")
                                                  : "from seed " + std::to_string(input.Seed));
        lines.push_back(line);
    } else {
        lines.push_back(" Power in closed form (non-central t)");
    }
    lines.push_back("");
    // The returned vector lives until the loop ends, so its strings can be taken by non-const
    // reference and moved instead of copied.
    for (std::string& line : PowerAnswerLines(input, simulated)) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> PowerAnswerLines(const TPowerReportInput& input, bool simulated) {
    std::vector<std::string> lines;
    // The text starts with n and not with a heading, so it serves both the single answer and the
    // list, for example "n = 20: power 0.8123 (Monte Carlo standard error 0.0039)" when simulated.
    const auto line = [&](const TPowerEstimate& e) {
        std::string text =
            "n = " + std::to_string(e.N) + ": power " + FixedNumber(e.Power, simulated ? 4 : 7);
        if (simulated) {
            text += " (Monte Carlo standard error " + FixedNumber(e.PowerSe, 4) + ")";
        }
        return text;
    };
    const TSampleSizeResult& search = input.Search;
    // Order matters: AtN leaves Search unread, and BeyondLimit comes before the list because that
    // ending needs the limiting power but no tried n.
    if (input.AtN) {
        lines.push_back("Power at " + line(input.AtNResult));
    } else if (search.BeyondLimit) {
        lines.push_back("No number of controls reaches a power of " + PlainNumber(input.Target) +
                        ": as n grows the power tends to " +
                        FixedNumber(static_cast<double>(search.LimitingPower), 4) +
                        ", the power of the same test with the population known.");
    } else {
        lines.push_back(simulated ? "Numbers of controls tried (the same simulated runs at each n):"
                                  : "Numbers of controls tried:");
        for (const TPowerEstimate& e : search.Tried) {
            lines.push_back("  " + line(e));
        }
        lines.push_back("");
        if (search.Reached) {
            lines.push_back("The smallest n with power at least " + PlainNumber(input.Target) +
                            ": n = " + std::to_string(search.N));
        } else {
            // Takes the last n tried as the upper bound, so Tried must be non-empty here and end
            // with its largest n.
            lines.push_back("No n up to " + std::to_string(search.Tried.back().N) +
                            " reaches a power of " + PlainNumber(input.Target) + ".");
        }
        lines.push_back("As n grows the power tends to " +
                        FixedNumber(static_cast<double>(search.LimitingPower), 4) + ".");
    }
    return lines;
}
