// The report of a power or sample-size computation, shared by the power
// subcommand and the catalogue's power entries so that both print the same
// lines: the test, the population and the expected scores, alpha and the
// alternative, how the power was found, then the power at n or the numbers
// of controls tried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/power/power_problem.h"
#include "analysis/power/sample_size_search.h"

struct TPowerReportInput {
    const TPowerProblem* Problem = nullptr;
    bool AtN = true;                // the power at one n (else the search for n)
    TPowerEstimate AtNResult;       // AtN
    TSampleSizeResult Search;       // !AtN
    double Target = 0;              // !AtN: the target power
    std::uint32_t Seed = 0;         // 0: the generator's fixed start
    std::string CorrelationsSource; // with covariates: where the correlations came from
};

// The report's lines, without line ends.
std::vector<std::string> PowerReportLines(const TPowerReportInput& input);

// The answer's lines alone, after the problem's description: the power at
// n, or the numbers of controls tried and the smallest reaching the target,
// or that no number reaches it. Reads AtN, AtNResult, Search and Target
// (Problem may be null): the closed-form power entries of the regression and
// profile tests describe their problems themselves and end with these lines.
// simulated: the powers are simulated (4 decimals with their standard
// errors) rather than closed forms (7 decimals).
std::vector<std::string> PowerAnswerLines(const TPowerReportInput& input, bool simulated);

// True for the tests whose runs each hold a Monte Carlo test.
bool PowerTestIsBayesian(TPowerTest test);
