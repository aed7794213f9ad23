// The deficit and difference subcommands with covariates: read the controls'
// summaries, the covariates and their correlation matrix (typed, or
// summarized from a file of the controls' raw scores), run the Bayesian test
// with covariates, and print a report in the style of the tests without
// covariates, or JSON.
#include "covariate_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/shared/control_data.h"
#include "analysis/covariates/covariate_deficit.h"
#include "analysis/covariates/covariate_difference.h"
#include "analysis/report_number.h"
#include "catalogue/analysis_catalogue.h"
#include "correlation_matrix_file.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/random_stream.h"
#include "number_arguments.h"
#include "option_split.h"

namespace {

// Runs the deficit or difference test with covariates, starting from AsksForCovariates, which
// tells from the raw arguments whether this command is wanted. RunCovariateCommand fills one
// TCovariateSample, either from typed summaries and a matrix file or from raw control scores, and
// from there both sources share the same path through the settings, the test and the output. In
// the sample's means, SDs, names and correlations the k tasks come first and the m covariates
// follow, so covariate c is at k + c; every step here relies on that order.
constexpr int ExitError = 1;
// Used for whatever is refused before the draws start, including a sample that the regression will
// not fit.
constexpr int ExitBadInput = 2;

// The two-tailed label is returned after the switch, so the function returns a label whatever
// value it is given.
std::string PLabel(TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less:
        return "p (one-tailed, less)";
    case TAlternative::Greater:
        return "p (one-tailed, greater)";
    case TAlternative::TwoSided:
        break;
    }
    return "p (two-tailed)";
}

// The value is a long double, so the format needs the L modifier, as in "%1.3Lf"; a plain "%f"
// would not match it.
std::string F(const char* format, long double value) {
    return FormatFixed(format, value, '.');
}

} // namespace

// Looks at the words only, before any parsing, and starts at 1 because argv[0] is the subcommand.
// A lone "--" ends the search, since what follows it is no longer an option. --controls by itself
// does not count, because it is also used without covariates.
bool AsksForCovariates(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            return false;
        }
        // "--correlations=" is 15 characters long, so the comparison accepts the joined spelling
        // with any file name. A shorter word is compared whole, as substr stops at its end.
        if (arg == "--covariate" || arg == "--covariate-column" || arg == "--correlations" ||
            arg.substr(0, 15) == "--correlations=") {
            return true;
        }
    }
    return false;
}

// Returns 0 after printing help or results, ExitBadInput for refused arguments or files, and
// ExitError when the test itself raises an error. The checks run from the cheapest to the dearest:
// words, files, settings, the fit of the sample, and last the Monte Carlo draws.
int RunCovariateCommand(int argc, char** argv) {
    // The subcommand's name selects the test, and any name other than "difference" runs the
    // deficit test. This one flag then decides the options, the number of values, the defaults and
    // the wording.
    const bool difference = std::string_view(argv[0]) == "difference";
    const std::string prefix = std::string("tarvelin-cli ") + argv[0] + ": ";
    // For errors in how the command was typed, with a pointer to --help. Errors in a value or a
    // file are printed without that pointer; both kinds give the same exit status.
    const auto usage = [&prefix](const std::string& message) {
        std::cerr << prefix << message << "\nRun with --help for more information.\n";
        return ExitBadInput;
    };
    // The name shown in the help is the message prefix without its closing colon and space,
    // "tarvelin-cli deficit" for example.
    CLI::App app{difference
                     ? "Bayesian standardized difference test allowing for covariates: the "
                       "patient's scores on tasks X and Y compared with those of controls with "
                       "the patient's covariate values."
                     : "Bayesian test for a deficit on one task allowing for covariates: the "
                       "patient's score compared with those of controls with the patient's "
                       "covariate values.",
                 prefix.substr(0, prefix.size() - 2)};
    // The options are read as text and converted later. An empty text then means that the option
    // was not given and its default holds, and an error message can quote what was typed.
    std::string alternative_text, level_text, iterations_text, seed_text, prior_text, test_text,
        correlations_file;
    std::vector<std::string> covariate_texts, covariate_columns, task_columns, texts;
    std::string controls_file;
    bool json = false;
    bool bayesian = false; // accepted: the test with covariates is Bayesian
    // Repeats are collected in one flat list, three texts to a covariate, in the order typed. That
    // order must match the covariates' order in the matrix file.
    app.add_option("--covariate", covariate_texts,
                   "A covariate's control mean and SD and the patient's value (repeat for each)")
        ->type_size(3)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text("MEAN SD SCORE");
    app.add_option("--correlations", correlations_file,
                   "A CSV file of the controls' correlation matrix: the task(s) first, then the "
                   "covariates in option order; an optional first line of names")
        ->option_text("FILE");
    app.add_option("--controls", controls_file,
                   "A CSV file of the controls' raw scores with a header line; the summaries of "
                   "the task and covariate columns replace the typed control values and "
                   "--correlations")
        ->option_text("FILE");
    // Just the spelling that fits the test is registered, and both fill task_columns, so the code
    // below needs no separate cases.
    if (difference) {
        app.add_option("--tasks", task_columns, "The columns of --controls that hold tasks X and Y")
            ->expected(2)
            ->option_text("COLUMN_X COLUMN_Y");
    } else {
        app.add_option("--task", task_columns, "The column of --controls that holds the task")
            ->expected(1)
            ->option_text("COLUMN");
    }
    app.add_option("--covariate-column", covariate_columns,
                   "With --controls: a covariate's column and the patient's value on it "
                   "(repeat for each)")
        ->type_size(2)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text("COLUMN VALUE");
    app.add_option("--alternative", alternative_text,
                   difference ? "less (X below Y), greater or two-sided (default two-sided)"
                              : "less (below the controls), greater or two-sided (default less)")
        ->option_text("A");
    app.add_option("--level", level_text, "The level of the intervals, 0.5 < L < 1 (default 0.95)")
        ->option_text("L");
    app.add_option("--iterations", iterations_text,
                   "Monte Carlo iterations, 1000 to 10000000 (default 100000)")
        ->option_text("K");
    app.add_option("--seed", seed_text,
                   "Start the generator from seed S (1 to 4294967295) instead of its fixed start")
        ->option_text("S");
    if (difference) {
        app.add_option("--prior", prior_text, "calibrated or standard (default calibrated)")
            ->option_text("PRIOR");
        app.add_option("--test", test_text, "bsdt: the only test with covariates")
            ->option_text("TEST");
    } else {
        app.add_flag("--bayesian", bayesian, "The test with covariates is always Bayesian");
    }
    app.add_flag("--json", json, "Print the results as one JSON object instead of the report");
    // Used in the help and again in the message about a wrong number of values, so the two cannot
    // drift apart.
    const std::string values_usage =
        difference ? "MEAN_X SD_X MEAN_Y SD_Y R N SCORE_X SCORE_Y" : "MEAN SD N SCORE";
    // The values are registered as a positional argument, so they go through CLI11 with the
    // options and arrive in texts. How many there must be depends on --controls and is checked
    // after the parse.
    app.add_option("values", texts,
                   values_usage + (difference ? " (SCORE_X SCORE_Y with --controls)"
                                              : " (SCORE with --controls)"));
    app.footer(std::string("Example:\n  tarvelin-cli ") +
               (difference ? "difference --covariate 40 12 65 --correlations r.csv 100 15 50 10 "
                             "0.6 20 70 50"
                           : "deficit --covariate 12 3 10 --correlations r.csv 100 15 20 75") +
               "\nwith r.csv holding the correlation matrix, e.g.\n" +
               (difference ? "  x,y,age\n  1,0.6,-0.3\n  0.6,1,-0.2\n  -0.3,-0.2,1\n"
                           : "  score,education\n  1,0.5\n  0.5,1\n") +
               "From the controls' raw scores (a CSV file with a header line):\n  tarvelin-cli " +
               (difference ? "difference --controls controls.csv --tasks naming copying "
                             "--covariate-column age 65 70 50"
                           : "deficit --controls controls.csv --task memory "
                             "--covariate-column age 70 --covariate-column education 10 75") +
               "\n" + "\nExit status: 0 done, 1 error in the analysis, 2 bad value or usage.");

    // Shared by both tests, so it also lists options that only one of them registers. The split
    // lets --tasks through for a deficit, and CLI11 then refuses it as unknown.
    const std::map<std::string, int> arity = {
        {"--covariate", 3},  {"--correlations", 1}, {"--alternative", 1}, {"--level", 1},
        {"--iterations", 1}, {"--seed", 1},         {"--prior", 1},       {"--test", 1},
        {"--bayesian", 0},   {"--json", 0},         {"--help", 0},        {"-h", 0},
        {"--controls", 1},   {"--task", 1},         {"--tasks", 2},       {"--covariate-column", 2},
    };
    std::vector<std::string> options, values;
    std::string error;
    if (!SplitOptionsAndValues(argc, argv, arity, options, values, error)) {
        return usage(error);
    }
    try {
        app.parse(Cli11Order(options, values));
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usage(e.what());
    }
    // Only the difference test registers --prior and --test, so for a deficit both texts stay
    // empty.
    if (difference && !prior_text.empty() && prior_text != "calibrated" &&
        prior_text != "standard") {
        return usage("--prior must be calibrated or standard; it is \"" + prior_text + "\"");
    }
    if (difference && !test_text.empty() && test_text != "bsdt") {
        return usage("with covariates the difference is tested by the Bayesian standardized "
                     "difference test (--test bsdt); \"" +
                     test_text + "\" takes no covariates");
    }
    // The number of tasks, and also the index of the first covariate in the sample's lists.
    const int k = difference ? 2 : 1;
    const bool use_controls = !controls_file.empty();
    TCovariateSample sample;
    sample.Tasks = k;
    TControlSummary summary;
    // The number of covariates, set by whichever branch below reads them.
    std::size_t m = 0;
    // The correlation of the two tasks for the report line: the typed R, or the one computed from
    // the raw scores. A deficit does not print it.
    double typed_r = 0;
    if (use_controls) {
        // The raw scores supply the means, SDs and correlations, so typed ones are refused instead
        // of being silently ignored.
        if (!covariate_texts.empty() || !correlations_file.empty()) {
            return usage("with --controls the covariates are columns of the file: give each as "
                         "--covariate-column COLUMN VALUE, without --covariate or "
                         "--correlations");
        }
        if (task_columns.empty()) {
            return usage(difference ? "--controls needs the task columns (--tasks X Y)"
                                    : "--controls needs the task column (--task COLUMN)");
        }
        if (covariate_columns.empty()) {
            return usage("covariates from --controls need at least one --covariate-column "
                         "COLUMN VALUE");
        }
        // With raw scores only the patient's task scores are typed, one for each task: two for a
        // difference, one for a deficit.
        if (texts.size() != static_cast<std::size_t>(k)) {
            return usage(std::string("values: ") + (difference ? "2" : "1") +
                         " required with --controls (" +
                         (difference ? "SCORE_X SCORE_Y" : "SCORE") + ") but received " +
                         std::to_string(texts.size()));
        }
        // Each covariate left two texts, its column and the patient's value: "age 65 education 10"
        // is 4 texts, so m = 2.
        m = covariate_columns.size() / 2;
        if (m > static_cast<std::size_t>(MaxCovariates)) {
            return usage("at most " + std::to_string(MaxCovariates) + " covariates are accepted");
        }
        const std::vector<std::string> score_names =
            difference ? std::vector<std::string>{"SCORE_X", "SCORE_Y"}
                       : std::vector<std::string>{"SCORE"};
        for (int t = 0; t < k; ++t) {
            double score = 0;
            if (!ReadNumberArgument(prefix, texts[t], score_names[t], score)) {
                return ExitBadInput;
            }
            sample.PatientScores.push_back(score);
        }
        // Tasks first, then covariates as typed. The summaries come back in the order of this
        // list, and it also becomes sample.Names, so the names and the numbers stay matched.
        std::vector<std::string> columns = task_columns;
        for (std::size_t c = 0; c < m; ++c) {
            double value = 0;
            // The value is the second text of the pair, at 2 * c + 1, and the column's name at 2 *
            // c goes into the error message so that the user sees which value is wrong.
            if (!ReadNumberArgument(prefix, covariate_columns[2 * c + 1],
                                    "the patient's value on " + covariate_columns[2 * c], value)) {
                return ExitBadInput;
            }
            sample.PatientCovariates.push_back(value);
            columns.push_back(covariate_columns[2 * c]);
        }
        std::ifstream file(controls_file, std::ios::binary);
        // errno is read at once for the reason, before another library call can change it.
        if (!file) {
            std::cerr << prefix << "cannot open " << controls_file << ": " << std::strerror(errno)
                      << '\n';
            return ExitBadInput;
        }
        std::ostringstream file_text;
        file_text << file.rdbuf();
        // The last argument is the fewest complete rows accepted: with one covariate 1 + 3 = 4,
        // with two 5. Too few rows, like other faults in the data, end up in the handler below as
        // bad input.
        try {
            // n > m + 2 complete rows: the fewest with which both tests
            // have residual degrees of freedom, 3 without covariates.
            summary = SummarizeControlData(file_text.str(), columns, m + 3);
        } catch (const EControlDataError& e) {
            std::cerr << prefix << controls_file << ": " << e.what() << '\n';
            return ExitBadInput;
        }
        sample.Means = summary.Means;
        sample.Sds = summary.Sds;
        sample.Correlations = summary.Correlations;
        sample.N = summary.N;
        sample.Names = columns;
        typed_r = summary.Correlation;
    } else {
        // Without a file these options would have no effect, so they are refused instead of
        // dropped.
        if (!task_columns.empty() || !covariate_columns.empty()) {
            return usage("--task, --tasks and --covariate-column need --controls FILE");
        }
        // Both are required: the summaries alone do not say how the covariates relate to the
        // tasks.
        if (covariate_texts.empty() || correlations_file.empty()) {
            return usage("covariates need at least one --covariate MEAN SD SCORE and "
                         "--correlations FILE (or --controls FILE with --covariate-column "
                         "COLUMN VALUE)");
        }
        const std::size_t n_values = difference ? 8 : 4;
        if (texts.size() != n_values) {
            return usage("values: " + std::to_string(n_values) + " required (" + values_usage +
                         ") but received " + std::to_string(texts.size()));
        }

        // Runs parallel to texts and names, so the indices used below are the positions in the
        // usage line: for a difference R is v[4] and N is v[5].
        std::vector<double> v(n_values);
        const std::vector<std::string> names =
            difference ? std::vector<std::string>{"MEAN_X", "SD_X", "MEAN_Y",  "SD_Y",
                                                  "R",      "N",    "SCORE_X", "SCORE_Y"}
                       : std::vector<std::string>{"MEAN", "SD", "N", "SCORE"};
        for (std::size_t i = 0; i < n_values; ++i) {
            if (!ReadNumberArgument(prefix, texts[i], names[i], v[i])) {
                return ExitBadInput;
            }
        }
        long long n = 0;
        if (difference) {
            // N has already been read as a number with the others; this second reading demands a
            // whole number from 3 up to the largest 32-bit signed integer, which makes the
            // narrowing cast to sample.N below lossless.
            if (!ReadWholeArgument(prefix, texts[5], "N", 3, 2147483647.0, n)) {
                return ExitBadInput;
            }
            // The typed order goes task by task (MEAN_X SD_X MEAN_Y SD_Y), while the sample keeps
            // all means together and all SDs together, hence the indices 0, 2 and 1, 3.
            sample.Means = {v[0], v[2]};
            sample.Sds = {v[1], v[3]};
            sample.PatientScores = {v[6], v[7]};
            sample.Names = {"task X", "task Y"};
            typed_r = v[4];
        } else {
            if (!ReadWholeArgument(prefix, texts[2], "N", 3, 2147483647.0, n)) {
                return ExitBadInput;
            }
            sample.Means = {v[0]};
            sample.Sds = {v[1]};
            sample.PatientScores = {v[3]};
            sample.Names = {"the task"};
        }
        sample.N = static_cast<std::int32_t>(n);
        m = covariate_texts.size() / 3;
        for (std::size_t c = 0; c < m; ++c) {
            double mean = 0, sd = 0, score = 0;
            // Counted from 1 for the reader. The name serves in error messages and stays in the
            // report unless the matrix file has a line of names.
            const std::string name = "covariate " + std::to_string(c + 1);
            // The first value that cannot be read stops the chain, so one message is printed for a
            // covariate even if several of its values are wrong.
            if (!ReadNumberArgument(prefix, covariate_texts[3 * c], name + " MEAN", mean) ||
                !ReadNumberArgument(prefix, covariate_texts[3 * c + 1], name + " SD", sd) ||
                !ReadNumberArgument(prefix, covariate_texts[3 * c + 2], name + " SCORE", score)) {
                return ExitBadInput;
            }
            sample.Means.push_back(mean);
            sample.Sds.push_back(sd);
            sample.PatientCovariates.push_back(score);
            sample.Names.push_back(name);
        }
        std::ifstream file(correlations_file, std::ios::binary);
        if (!file) {
            std::cerr << prefix << "cannot open " << correlations_file << ": "
                      << std::strerror(errno) << '\n';
            return ExitBadInput;
        }
        std::ostringstream file_text;
        file_text << file.rdbuf();
        TCorrelationMatrixFile matrix;
        // The matrix must cover the tasks and the covariates together: a difference with one
        // covariate needs 2 + 1 = 3 rows and columns.
        if (!ReadCorrelationMatrix(file_text.str(), static_cast<int>(k + m), matrix, error)) {
            std::cerr << prefix << correlations_file << ": " << error << ".\n";
            return ExitBadInput;
        }
        // Values is stored by rows, so element 1 is row X, column Y. The correlation is given
        // twice, as R and in the file, and the two must be equal as numbers: 0.6 against 0.61 is
        // refused, so the report cannot show one and the test use the other.
        if (difference && matrix.Values[1] != v[4]) {
            std::cerr << prefix << "R is " << texts[4] << " but the correlation of the tasks in "
                      << correlations_file << " is " << PlainNumber(matrix.Values[1]) << ".\n";
            return ExitBadInput;
        }
        sample.Correlations = matrix.Values;
        // Only the covariates take their names from the file; the tasks keep the general names set
        // above. The list already has k + m entries, so these are replacements.
        if (!matrix.Names.empty()) {
            for (std::size_t c = 0; c < m; ++c) {
                sample.Names[k + c] = matrix.Names[k + c];
            }
        }
    }

    TMonteCarloSettings settings;
    // The default direction depends on the test and must be set before the option is read, which
    // overwrites it only when --alternative was given.
    settings.Alternative = difference ? TAlternative::TwoSided : TAlternative::Less;
    if (!alternative_text.empty() && !AlternativeFromName(alternative_text, settings.Alternative)) {
        return usage("--alternative must be less, greater or two-sided; it is \"" +
                     alternative_text + "\"");
    }
    if (!level_text.empty()) {
        if (!ReadNumberArgument(prefix, level_text, "--level", settings.Level)) {
            return ExitBadInput;
        }
        // Written as a negated "inside the range" so that a NaN, for which both comparisons are
        // false, would be refused too. The ends 0.5 and 1 are excluded.
        if (!(settings.Level > 0.5 && settings.Level < 1)) {
            std::cerr << prefix << "--level must lie strictly between 0.5 and 1; it is "
                      << level_text << ".\n";
            return ExitBadInput;
        }
    }
    long long whole = 0;
    if (!iterations_text.empty()) {
        if (!ReadWholeArgument(prefix, iterations_text, "--iterations", 1000, 10000000, whole)) {
            return ExitBadInput;
        }
        settings.Iterations = static_cast<std::int32_t>(whole);
    }
    // Zero stands for the generator's fixed start. The option accepts seeds from 1, so a user
    // cannot type the value that has this meaning.
    std::uint32_t seed = 0;
    if (!seed_text.empty()) {
        if (!ReadWholeArgument(prefix, seed_text, "--seed", 1, 4294967295.0, whole)) {
            return ExitBadInput;
        }
        seed = static_cast<std::uint32_t>(whole);
    }
    // Called with or without --seed: the zero is passed on as it is, so both starting seeds in the
    // settings are always set from here.
    Uniform_random_stream_seeds(seed, settings.Start.Seed1, settings.Start.Seed2);
    // An empty text falls to the calibrated prior, the default stated in the help. A deficit makes
    // no use of it.
    const TDifferencePrior prior =
        prior_text == "standard" ? TDifferencePrior::Standard : TDifferencePrior::Calibrated;

    // Refusals of the sample are bad input; anything raised by the draws is
    // an analysis error.
    try {
        (void)FitCovariateRegression(sample);
    } catch (const EArgumentError& e) {
        std::cerr << prefix << e.what() << '\n';
        return ExitBadInput;
    }
    TCovariateDeficitResult deficit;
    TCovariateDifferenceResult diff;
    try {
        Clear_fp_faults();
        if (difference) {
            diff = CovariateDifferenceTest(sample, prior, settings, TRunContext{});
        } else {
            deficit = CovariateDeficitTest(sample, settings, TRunContext{});
        }
    } catch (const EArgumentError& e) {
        // The same exception type as above, but the sample has passed its check by now, so here it
        // counts as an error of the analysis and exits with 1 instead of 2.
        std::cerr << prefix << e.what() << '\n';
        return ExitError;
    } catch (const EMathError& e) {
        std::cerr << prefix << e.what() << '\n';
        return ExitError;
    }
    // These refer to the result of the test that ran. The other result was never filled, so code
    // below may read deficit or diff directly only under the matching value of difference.
    const TCovariateRegression& fit = difference ? diff.Fit : deficit.Fit;
    const TPosteriorSummary& test = difference ? diff.Test : deficit.Test;
    const long df = difference ? diff.Df : deficit.Df;

    if (json) {
        // The ordered variant keeps the keys in the order they are assigned, so the output reads
        // from the settings to the results to the inputs; the plain json type would sort them by
        // name.
        nlohmann::ordered_json j;
        j["Analysis"] = difference ? "difference" : "deficit";
        j["Test"] = difference ? "BSDT" : "BTD";
        // The names from index k on are the covariates; the tasks before them are left out.
        j["Covariates"] = std::vector<std::string>(sample.Names.begin() + k, sample.Names.end());
        j["Alternative"] = AlternativeName(settings.Alternative);
        j["Level"] = settings.Level;
        if (difference) {
            j["Prior"] = prior == TDifferencePrior::Calibrated ? "calibrated" : "standard";
            j["Standardized"] = true;
        }
        j["Iterations"] = settings.Iterations;
        // Is 0 when no seed was given, which means the fixed start.
        j["Seed"] = seed;
        j["Df"] = df;
        // The results are long double, while a JSON number here holds a double, so each one is
        // rounded explicitly.
        j["PValue"] = static_cast<double>(test.PValue);
        if (difference) {
            j["ZCCCX"] = static_cast<double>(diff.ZCccX);
            j["ZCCCY"] = static_cast<double>(diff.ZCccY);
            j["ZDCCC"] = static_cast<double>(diff.ZDccc);
        } else {
            j["ZCCC"] = static_cast<double>(deficit.ZCcc);
        }
        // A braced list of two numbers becomes a JSON array, lower end first.
        j["ZInterval"] = {static_cast<double>(test.ZLower), static_cast<double>(test.ZUpper)};
        j["Percent"] = static_cast<double>(test.Percent);
        j["PercentInterval"] = {static_cast<double>(test.PercentLower),
                                static_cast<double>(test.PercentUpper)};
        std::vector<double> expected;
        for (int t = 0; t < k; ++t) {
            expected.push_back(static_cast<double>(fit.Expected[t]));
        }
        j["ExpectedScores"] = expected;
        nlohmann::ordered_json inputs;
        inputs["Means"] = sample.Means;
        inputs["Sds"] = sample.Sds;
        inputs["Correlations"] = sample.Correlations;
        inputs["N"] = sample.N;
        inputs["PatientScores"] = sample.PatientScores;
        inputs["PatientCovariates"] = sample.PatientCovariates;
        // These keys appear only for raw scores, where summary was filled. Scripts must expect
        // them to be absent for typed summaries.
        if (use_controls) {
            inputs["ControlsFile"] = controls_file;
            inputs["ControlColumns"] = sample.Names;
            inputs["RowsLeftOut"] = summary.RowsLeftOut;
        }
        j["Inputs"] = inputs;
        j["Version"] = ProgramVersion();
        std::cout << j.dump(2) << '\n';
        // The JSON replaces the report, so nothing below runs and standard output holds one
        // object.
        return 0;
    }

    const std::string level = FormatLevelPercent(settings.Level, '.') + "%";
    std::vector<std::string> lines;
    lines.push_back("");
    lines.push_back(
        difference
            ? " BAYESIAN STANDARDIZED DIFFERENCE TEST ALLOWING FOR COVARIATES (" +
                  std::string(prior == TDifferencePrior::Calibrated ? "calibrated" : "standard") +
                  " prior)"
            : " BAYESIAN TEST FOR A DEFICIT ON ONE TASK ALLOWING FOR COVARIATES");
    lines.push_back("");
    lines.push_back(" INPUTS:");
    lines.push_back(std::string(" Alternative hypothesis: ") +
                    AlternativeName(settings.Alternative));
    lines.push_back(" Level of the intervals: " + level);
    lines.push_back(" Monte Carlo iterations: " + std::to_string(settings.Iterations) +
                    "; random generator: " +
                    (seed == 0 ? std::string("fixed start") : "seed " + std::to_string(seed)));
    lines.push_back("");
    for (int t = 0; t < k; ++t) {
        lines.push_back(" Controls on " + sample.Names[t] + ": mean " +
                        PlainNumber(sample.Means[t]) + ", SD " + PlainNumber(sample.Sds[t]) +
                        "; patient's score " + PlainNumber(sample.PatientScores[t]));
    }
    if (difference) {
        lines.push_back(" Correlation of the tasks in the controls: " + PlainNumber(typed_r));
    }
    // Means, SDs and names are shared lists and need the offset k, but PatientCovariates holds
    // covariates only and is indexed from 0.
    for (std::size_t c = 0; c < m; ++c) {
        lines.push_back(" Covariate " + sample.Names[k + c] + ": control mean " +
                        PlainNumber(sample.Means[k + c]) + ", SD " +
                        PlainNumber(sample.Sds[k + c]) + "; patient's value " +
                        PlainNumber(sample.PatientCovariates[c]));
    }
    if (use_controls) {
        lines.push_back(" Control statistics from the raw scores in " + controls_file + ";");
        lines.push_back(" " + std::to_string(summary.RowsLeftOut) + " row" +
                        (summary.RowsLeftOut == 1 ? "" : "s") + " left out for a missing value");
        // The side of the correlation matrix, tasks and covariates together (k + m).
        const std::size_t p = sample.Means.size();
        lines.push_back(" Correlations of the controls (tasks, then covariates):");
        for (std::size_t a = 0; a < p; ++a) {
            std::string row = "  " + sample.Names[a] + ":";
            for (std::size_t b = 0; b < p; ++b) {
                // Row a starts at a * p: with p = 3, the correlation of variables 1 and 2 is
                // element 1 * 3 + 2 = 5. The matrix is printed in full, so each correlation
                // appears twice and the diagonal is included.
                row += " " + F("%1.4Lf", sample.Correlations[a * p + b]);
            }
            lines.push_back(row);
        }
    } else {
        lines.push_back(" Correlation matrix from " + correlations_file);
    }
    lines.push_back(" Control sample size: " + std::to_string(sample.N));
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    // One line for each task; fit.Expected follows the order of the tasks, as Names does.
    for (int t = 0; t < k; ++t) {
        lines.push_back(
            " Expected score on " + sample.Names[t] +
            " for controls with the patient's covariate values = " + F("%1.3Lf", fit.Expected[t]));
    }
    // A difference has a z score for each task besides the effect size, while for a deficit the z
    // score is itself the effect size. The interval from test belongs to the effect size in both
    // cases.
    if (difference) {
        lines.push_back(" Adjusted z scores: Z_CCC on X = " + F("%1.3Lf", diff.ZCccX) +
                        ", on Y = " + F("%1.3Lf", diff.ZCccY));
        lines.push_back(
            " Adjusted standardized difference (effect size) Z_DCCC = " + F("%1.3Lf", diff.ZDccc) +
            " (" + level + " CI = " + F("%1.3Lf", test.ZLower) + " to " + F("%1.3Lf", test.ZUpper) +
            ")");
    } else {
        lines.push_back(" Adjusted z score (effect size) Z_CCC = " + F("%1.3Lf", deficit.ZCcc) +
                        " (" + level + " CI = " + F("%1.3Lf", test.ZLower) + " to " +
                        F("%1.3Lf", test.ZUpper) + ")");
    }
    lines.push_back(" Bayesian significance test: df = " + std::to_string(df) + ", " +
                    PLabel(settings.Alternative) + " = " + F("%1.5Lf", test.PValue));
    // test.Above chooses the wording, so the percentage on the next line must be read together
    // with it: "a higher" when it is set, "a lower" otherwise.
    lines.push_back(std::string(" Estimated percentage of controls with the patient's covariate "
                                "values (+") +
                    level + " CI) obtaining " + (test.Above ? "a higher " : "a lower ") +
                    (difference ? "difference" : "score") + " than the patient");
    lines.push_back(" = " + F("%1.4Lf", test.Percent) + "% (" + level +
                    " CI = " + F("%1.4Lf", test.PercentLower) + "% to " +
                    F("%1.4Lf", test.PercentUpper) + "%)");
    // The whole report is joined first and written in one go. Every failure has returned by now,
    // so standard output never gets part of a report followed by an error.
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    std::cout << out;
    return 0;
}
