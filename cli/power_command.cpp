// The power subcommand: reads the test, the population and the patient's
// expected scores, runs the closed form or the simulation (on every core,
// with a progress bar on a terminal), and prints a report or JSON.
#include "power_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/power/sample_size_search.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue/power_report.h"
#include "correlation_matrix_file.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/random_stream.h"
#include "number_arguments.h"
#include "option_split.h"
#include "progress_bar.h"

namespace {

// ExitError is for what the computation itself throws; input refused before it starts gives
// ExitBadInput.
constexpr int ExitError = 1;
constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli power: ";

// Returns the exit status, so that a caller can print the message and leave in one statement.
int Usage(const std::string& message) {
    std::cerr << Prefix << message << "\nRun tarvelin-cli power --help for more information.\n";
    return ExitBadInput;
}

// The values each option word takes.
const std::map<std::string, int> Arity = {
    {"--alternative", 1},  {"--alpha", 1},      {"--n", 1},    {"--power", 1}, {"--prior", 1},
    {"--runs", 1},         {"--iterations", 1}, {"--seed", 1}, {"-j", 1},      {"--covariate", 3},
    {"--correlations", 1}, {"--json", 0},       {"--help", 0}, {"-h", 0},
};

// One entry of the "NTried" list: a number of controls that the search tried, with its power and
// standard error.
nlohmann::ordered_json EstimateJson(const TPowerEstimate& e) {
    nlohmann::ordered_json j;
    j["N"] = e.N;
    j["Power"] = e.Power;
    j["PowerSe"] = e.PowerSe;
    return j;
}

} // namespace

// Splits and parses the arguments, fills one TPowerProblem from them step by step, checks it as a
// whole, computes, and prints. The test is settled first, because the number of values, the
// default alternative and the use of covariates depend on it. Bad input returns before the
// computation starts, so a long simulation is not begun with a value that would be refused.
int RunPowerCommand(int argc, char** argv) {
    CLI::App app{"Power and sample size: the power of a single-case test at a number of "
                 "controls (--n), or the smallest number of controls that reaches a power "
                 "(--power). The deficit and unstandardized difference tests have a closed "
                 "form; the others are simulated: each run draws the controls and the patient "
                 "from the population and runs the test.",
                 "tarvelin-cli power"};
    // Options are kept as typed until they are checked. An option left out stays an empty text,
    // which is how the code below tells that it was not given, and the messages can quote the
    // user's own words.
    std::string test_name, alternative_text, alpha_text, n_text, power_text, prior_text, runs_text,
        iterations_text, seed_text, threads_text, correlations_file;
    std::vector<std::string> covariate_texts;
    bool json = false;
    std::vector<std::string> texts;
    app.add_option("--alternative", alternative_text,
                   "less, greater or two-sided (default less for the deficit tests, two-sided "
                   "for the difference tests)")
        ->option_text("A");
    app.add_option("--alpha", alpha_text, "The significance level (default 0.05)")
        ->option_text("X");
    app.add_option("--n", n_text, "The power at N controls")->option_text("N");
    app.add_option("--power", power_text, "The smallest number of controls reaching power P")
        ->option_text("P");
    app.add_option("--prior", prior_text,
                   "calibrated or standard: the prior of bsdt and bsdt-cov (default calibrated)")
        ->option_text("PRIOR");
    app.add_option("--runs", runs_text, "Simulated runs (default 1000; 10000 for rsdt)")
        ->option_text("R");
    app.add_option("--iterations", iterations_text,
                   "Monte Carlo iterations inside each run of a Bayesian test (default 10000)")
        ->option_text("K");
    app.add_option("--seed", seed_text,
                   "Start the runs' generator streams from seed S (a whole number >= 1) instead "
                   "of the fixed start")
        ->option_text("S");
    app.add_option("-j", threads_text, "Worker threads (default: the number of cores)")
        ->option_text("N");
    // Each use takes three words, and TakeAll joins repeated uses into one flat list. Two
    // covariates give six texts, and covariate c, counted from 0, has its mean, SD and value at
    // 3c, 3c + 1 and 3c + 2.
    app.add_option("--covariate", covariate_texts,
                   "A covariate's population mean and SD and the patient's value (deficit-cov, "
                   "bsdt-cov; repeat for each covariate)")
        ->type_size(3)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text("MEAN SD VALUE");
    app.add_option("--correlations", correlations_file,
                   "A CSV file of the population's correlation matrix, tasks first, then the "
                   "covariates in option order (deficit-cov, bsdt-cov)")
        ->option_text("FILE");
    app.add_flag("--json", json, "Print the results as one JSON object instead of the report");
    app.add_option("values", texts,
                   "TEST, then MEAN SD EXPECTED_SCORE (deficit, bayesian-deficit, deficit-cov) or "
                   "MEAN_X SD_X MEAN_Y SD_Y R EXPECTED_X EXPECTED_Y (udt, rsdt, bsdt, bsdt-cov)");
    app.footer(
        "Tests: deficit, bayesian-deficit, udt, rsdt, bsdt, deficit-cov, bsdt-cov.\n"
        "The population values are the means, SDs (and correlation) of the tasks in the "
        "population the controls come from; the expected scores are the patient's expected "
        "scores (with covariates: at the patient's covariate values).\n\n"
        "Examples:\n"
        "  tarvelin-cli power deficit --n 16 100 15 70\n"
        "  tarvelin-cli power deficit --power 0.6 100 15 70\n"
        "  tarvelin-cli power bsdt --n 20 -j 2 100 15 50 10 0.6 70 50\n"
        "  tarvelin-cli power deficit-cov --n 30 --covariate 12 3 10 --correlations r.csv 100 "
        "15 75\n\n"
        "Exit status: 0 done, 1 error in the computation, 2 bad value or usage.");

    std::vector<std::string> options, values;
    std::string split_error;
    // Done before CLI11 sees the arguments, so that a negative mean or score is not mistaken for
    // an option.
    if (!SplitOptionsAndValues(argc, argv, Arity, options, values, split_error)) {
        return Usage(split_error);
    }
    try {
        app.parse(Cli11Order(options, values));
    } catch (const CLI::Success& e) {
        // A request for help arrives as an exception of the Success kind. It must be caught before
        // ParseError, its base class, or help would be reported as a usage error.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Usage(e.what());
    }

    if (texts.empty()) {
        return Usage("name the test: deficit, bayesian-deficit, udt, rsdt, bsdt, deficit-cov or "
                     "bsdt-cov");
    }
    TPowerProblem problem;
    test_name = texts.front();
    if (!PowerTestFromName(test_name, problem.Test)) {
        return Usage("unknown test \"" + test_name +
                     "\"; the tests are deficit, bayesian-deficit, udt, rsdt, bsdt, deficit-cov "
                     "and bsdt-cov");
    }
    // With the name gone, texts[i] lines up with value_names[i] and v[i] below.
    texts.erase(texts.begin());
    const int k = PowerTestTasks(problem.Test);
    const bool with_covariates = PowerTestTakesCovariates(problem.Test);
    // One task needs a mean, an SD and an expected score. Two tasks need these for both, plus
    // their correlation, which makes seven.
    const std::size_t expected_values = k == 1 ? 3 : 7;
    if (texts.size() != expected_values) {
        return Usage("the " + test_name + " test takes " + std::to_string(expected_values) +
                     " values (" +
                     (k == 1 ? std::string("MEAN SD EXPECTED_SCORE")
                             : std::string("MEAN_X SD_X MEAN_Y SD_Y R EXPECTED_X EXPECTED_Y")) +
                     ") but received " + std::to_string(texts.size()));
    }
    // The two are equal when both options are missing and also when both are given, so one
    // comparison refuses both cases.
    if (n_text.empty() == power_text.empty()) {
        return Usage("give either --n N (the power at N controls) or --power P (the smallest N "
                     "that reaches P)");
    }
    // Covariate options are refused for a test that would not use them, rather than ignored, so
    // that nobody takes the result for an adjusted one.
    if (!with_covariates && (!covariate_texts.empty() || !correlations_file.empty())) {
        return Usage("the " + test_name + " test takes no covariates; use deficit-cov or bsdt-cov");
    }
    // The two options need each other: the covariates' means and SDs come from one, their
    // correlations from the other.
    if (with_covariates && (covariate_texts.empty() || correlations_file.empty())) {
        return Usage("the " + test_name +
                     " test needs at least one --covariate MEAN SD VALUE and --correlations FILE");
    }

    // The values.
    std::vector<double> v(expected_values);
    // In the order of v, so that a message names the value as the help text does.
    const std::vector<std::string> value_names =
        k == 1 ? std::vector<std::string>{"MEAN", "SD", "EXPECTED_SCORE"}
               : std::vector<std::string>{"MEAN_X", "SD_X",       "MEAN_Y",    "SD_Y",
                                          "R",      "EXPECTED_X", "EXPECTED_Y"};
    // Stops at the first text that is not a number; ReadNumberArgument has already printed the
    // message by then.
    for (std::size_t i = 0; i < expected_values; ++i) {
        if (!ReadNumberArgument(Prefix, texts[i], value_names[i], v[i])) {
            return ExitBadInput;
        }
    }
    if (k == 1) {
        problem.Means = {v[0]};
        problem.Sds = {v[1]};
        // A single task has the 1 by 1 matrix, so both kinds of test hand over their correlations
        // in the same form.
        problem.Correlations = {1};
        problem.Expected = {v[2]};
        problem.Names = {"the task"};
    } else {
        // Written as a negated range so that a NaN, for which both comparisons are false, would be
        // refused as well. The ends -1 and 1 are refused too.
        if (!(v[4] > -1 && v[4] < 1)) {
            std::cerr << Prefix << "R must lie strictly between -1 and 1; it is " << texts[4]
                      << ".\n";
            return ExitBadInput;
        }
        // The values come task by task but are stored by kind. "100 15 50 10 0.6 70 50" gives
        // means {100, 50}, SDs {15, 10}, the matrix {1, 0.6, 0.6, 1} and expected scores {70, 50}.
        problem.Means = {v[0], v[2]};
        problem.Sds = {v[1], v[3]};
        problem.Correlations = {1, v[4], v[4], 1};
        problem.Expected = {v[5], v[6]};
        problem.Names = {"task X", "task Y"};
        // The default for two tasks. It has to be set before --alternative is read below, or it
        // would overwrite the user's choice.
        problem.Alternative = TAlternative::TwoSided;
    }
    // Covariates and their correlation matrix.
    const std::size_t m = covariate_texts.size() / 3;
    // Covariates are appended after the tasks, in option order, which is the order the matrix file
    // must have. Their means and SDs share the tasks' lists, while the patient's values go in a
    // list of their own, so Expected keeps one score per task.
    for (std::size_t c = 0; c < m; ++c) {
        double mean = 0, sd = 0, value = 0;
        const std::string name = "covariate " + std::to_string(c + 1);
        if (!ReadNumberArgument(Prefix, covariate_texts[3 * c], name + " MEAN", mean) ||
            !ReadNumberArgument(Prefix, covariate_texts[3 * c + 1], name + " SD", sd) ||
            !ReadNumberArgument(Prefix, covariate_texts[3 * c + 2], name + " VALUE", value)) {
            return ExitBadInput;
        }
        problem.Means.push_back(mean);
        problem.Sds.push_back(sd);
        problem.CovariateValues.push_back(value);
        // A name by number, "covariate 1" for the first; it stands unless the matrix file brings
        // names.
        problem.Names.push_back(name);
    }
    if (with_covariates) {
        std::ifstream file(correlations_file, std::ios::binary);
        if (!file) {
            std::cerr << Prefix << "cannot open " << correlations_file << ": "
                      << std::strerror(errno) << '\n';
            return ExitBadInput;
        }
        std::ostringstream text;
        text << file.rdbuf();
        TCorrelationMatrixFile matrix;
        std::string error;
        // The size the matrix must have: two tasks and one covariate make it 3 by 3.
        const int p = static_cast<int>(k + m);
        if (!ReadCorrelationMatrix(text.str(), p, matrix, error)) {
            std::cerr << Prefix << correlations_file << ": " << error << ".\n";
            return ExitBadInput;
        }
        // The correlation of the tasks is given twice, as R and in the file. The first row's
        // second entry must equal R exactly, with no tolerance, so that it cannot be unclear which
        // of the two was used.
        if (k == 2 && matrix.Values[1] != v[4]) {
            std::cerr << Prefix << "R is " << texts[4] << " but the correlation of the tasks in "
                      << correlations_file << " is " << PlainNumber(matrix.Values[1]) << ".\n";
            return ExitBadInput;
        }
        // Takes the place of the tasks' own matrix set above, since it covers the tasks and the
        // covariates together.
        problem.Correlations = matrix.Values;
        // The file's names replace those of the covariates alone. The index starts at k to pass
        // over the tasks, which keep their general names.
        if (!matrix.Names.empty()) {
            for (std::size_t c = 0; c < m; ++c) {
                problem.Names[k + c] = matrix.Names[k + c];
            }
        }
    }

    // The options.
    if (!alternative_text.empty() && !AlternativeFromName(alternative_text, problem.Alternative)) {
        return Usage("--alternative must be less, greater or two-sided; it is \"" +
                     alternative_text + "\"");
    }
    if (!alpha_text.empty() && !ReadNumberArgument(Prefix, alpha_text, "--alpha", problem.Alpha)) {
        return ExitBadInput;
    }
    // "calibrated" changes nothing, as the problem keeps the prior it started with; another word
    // than the two is refused. The option is an error for the other tests even when it names the
    // default.
    if (!prior_text.empty()) {
        if (problem.Test != TPowerTest::Bsdt && problem.Test != TPowerTest::BsdtCov) {
            return Usage("--prior applies to bsdt and bsdt-cov only");
        }
        if (prior_text == "standard") {
            problem.Prior = TDifferencePrior::Standard;
        } else if (prior_text != "calibrated") {
            return Usage("--prior must be calibrated or standard; it is \"" + prior_text + "\"");
        }
    }
    // Shared by the whole-number options below. Each reading is copied to its own field at once,
    // before the next one overwrites it.
    long long whole = 0;
    if (!runs_text.empty()) {
        if (!ReadWholeArgument(Prefix, runs_text, "--runs", 1, static_cast<double>(MaxPowerRuns),
                               whole)) {
            return ExitBadInput;
        }
        // Left alone when --runs is absent; the number reported further down comes from PowerRuns,
        // not from this field.
        problem.Runs = whole;
    }
    if (!iterations_text.empty()) {
        // The upper limit of 100 million is well inside 32 bits, so the cast below loses nothing.
        if (!ReadWholeArgument(Prefix, iterations_text, "--iterations", 1, 100'000'000, whole)) {
            return ExitBadInput;
        }
        problem.Iterations = static_cast<std::int32_t>(whole);
    }
    // Zero stands for "no seed given". It cannot be typed, because --seed starts at 1; the upper
    // limit 4294967295 is the largest value that fits the type.
    std::uint32_t seed = 0;
    if (!seed_text.empty()) {
        if (!ReadWholeArgument(Prefix, seed_text, "--seed", 1, 4294967295.0, whole)) {
            return ExitBadInput;
        }
        seed = static_cast<std::uint32_t>(whole);
    }
    // Called with or without --seed, so both starting numbers are filled in either way.
    Uniform_random_stream_seeds(seed, problem.Start.Seed1, problem.Start.Seed2);
    // The library may answer 0 when it cannot tell the number of cores; one thread is used then.
    const unsigned cores = std::thread::hardware_concurrency();
    problem.Threads = cores > 0 ? static_cast<int>(cores) : 1;
    if (!threads_text.empty()) {
        if (!ReadWholeArgument(Prefix, threads_text, "-j", 1, 1024, whole)) {
            return ExitBadInput;
        }
        problem.Threads = static_cast<int>(whole);
    }
    // Just one of these two gets a value, since exactly one of --n and --power was given. Later
    // code tells them apart by the text of --n, not by a zero here.
    long long n = 0;
    double target = 0;
    // The lower limit of 2 is a first check that holds for every test; the test's own minimum
    // follows once the problem is complete. The upper limit lets n be cast to 32 bits for
    // PowerAtN.
    if (!n_text.empty() && !ReadWholeArgument(Prefix, n_text, "--n", 2, 100'000'000, n)) {
        return ExitBadInput;
    }
    if (!power_text.empty()) {
        if (!ReadNumberArgument(Prefix, power_text, "--power", target)) {
            return ExitBadInput;
        }
        // A target of 0 or 1 is refused, as is a NaN, for which the comparisons fail.
        if (!(target > 0 && target < 1)) {
            std::cerr << Prefix << "--power must lie strictly between 0 and 1; it is " << power_text
                      << ".\n";
            return ExitBadInput;
        }
    }
    // Comes after the last option, so that the check sees the final values. An EArgumentError here
    // means bad input, exit status 2; the same exception out of the computation below gives 1.
    try {
        CheckPowerProblem(problem);
    } catch (const EArgumentError& e) {
        std::cerr << Prefix << e.what() << '\n';
        return ExitBadInput;
    }
    // The minimum depends on the test and, through the problem, can depend on the covariates, so
    // it cannot be part of the range given to ReadWholeArgument. With --power there is no typed N
    // to check.
    if (!n_text.empty() && n < SmallestPowerN(problem)) {
        std::cerr << Prefix << "the " << test_name
                  << (with_covariates ? " test with these covariates" : " test")
                  << " needs at least " << SmallestPowerN(problem) << " controls; --n is " << n
                  << ".\n";
        return ExitBadInput;
    }

    TProgressBar bar;
    const TRunContext context(bar.Function(), {}, nullptr);
    TPowerEstimate at_n;
    TSampleSizeResult search;
    const bool analytic = PowerTestIsAnalytic(problem.Test);
    try {
        Clear_fp_faults();
        if (!n_text.empty()) {
            at_n = PowerAtN(problem, static_cast<std::int32_t>(n), context);
        } else {
            search = SmallestSampleSize(problem, target, context);
        }
        // Cleared here and first thing in both handlers, so that the report or the error message
        // does not land on the line of the bar.
        bar.Clear();
    } catch (const EArgumentError& e) {
        bar.Clear();
        std::cerr << Prefix << e.what() << '\n';
        return ExitError;
    } catch (const EMathError& e) {
        bar.Clear();
        std::cerr << Prefix << e.what() << '\n';
        return ExitError;
    }

    // Zero runs mark a closed form and zero iterations a test that is not Bayesian, so the JSON
    // has both keys for every test and readers need not check whether they exist.
    const bool simulated = !analytic;
    const std::int64_t runs = simulated ? PowerRuns(problem) : 0;
    const bool bayesian = PowerTestIsBayesian(problem.Test);
    const std::int32_t iterations = bayesian ? problem.Iterations : 0;
    const bool bayesian_difference =
        problem.Test == TPowerTest::Bsdt || problem.Test == TPowerTest::BsdtCov;
    const char* prior_name =
        problem.Prior == TDifferencePrior::Calibrated ? "calibrated" : "standard";

    if (json) {
        // The ordered kind keeps keys as inserted, so the order of the statements below is the
        // order of the output.
        nlohmann::ordered_json j;
        j["Test"] = PowerTestName(problem.Test);
        if (bayesian_difference) {
            j["Prior"] = prior_name;
        }
        j["Alternative"] = AlternativeName(problem.Alternative);
        j["Alpha"] = problem.Alpha;
        if (!n_text.empty()) {
            j["N"] = at_n.N;
            j["Power"] = at_n.Power;
            j["PowerSe"] = at_n.PowerSe;
        } else {
            j["TargetPower"] = target;
            j["Reached"] = search.Reached;
            // The search result holds N, but its power is looked up among the sizes tried. If no
            // entry had that N, "Power" and "PowerSe" would be left out. When the target was not
            // reached, "N" is null and these two keys are absent.
            if (search.Reached) {
                j["N"] = search.N;
                for (const TPowerEstimate& e : search.Tried) {
                    if (e.N == search.N) {
                        j["Power"] = e.Power;
                        j["PowerSe"] = e.PowerSe;
                    }
                }
            } else {
                j["N"] = nullptr;
            }
            // Made an array before the loop, so that a search that tried no size prints [] instead
            // of lacking the key.
            j["NTried"] = nlohmann::ordered_json::array();
            for (const TPowerEstimate& e : search.Tried) {
                j["NTried"].push_back(EstimateJson(e));
            }
            j["LimitingPower"] = static_cast<double>(search.LimitingPower);
        }
        j["Runs"] = runs;
        j["Iterations"] = iterations;
        // The seed matters to simulated tests alone. A 0 here tells that the run used the fixed
        // start.
        if (simulated) {
            j["Seed"] = seed;
        }
        nlohmann::ordered_json inputs;
        inputs["Means"] = problem.Means;
        inputs["Sds"] = problem.Sds;
        inputs["Correlations"] = problem.Correlations;
        inputs["Expected"] = problem.Expected;
        if (with_covariates) {
            // Names holds the tasks first, so skipping k of them leaves the covariates, in the
            // same order as their values.
            inputs["Covariates"] =
                std::vector<std::string>(problem.Names.begin() + k, problem.Names.end());
            inputs["CovariateValues"] = problem.CovariateValues;
        }
        j["Inputs"] = inputs;
        j["Version"] = ProgramVersion();
        std::cout << j.dump(2) << '\n';
        return 0;
    }

    // The report keeps a pointer to the problem, which must stay alive and unchanged until the
    // lines are made. Both results are handed over although one of them was never computed; AtN
    // tells which one counts.
    TPowerReportInput report;
    report.Problem = &problem;
    report.AtN = !n_text.empty();
    report.AtNResult = at_n;
    report.Search = search;
    report.Target = target;
    report.Seed = seed;
    report.CorrelationsSource = correlations_file;
    // The lines come without line ends, so one is added to each, and the finished text is written
    // in one go.
    std::string out;
    for (const std::string& line : PowerReportLines(report)) {
        out += line;
        out += '\n';
    }
    std::cout << out;
    return 0;
}
