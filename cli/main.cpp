// tarvelin-cli: runs one case from the command line with the worksheet's
// checks and prints the same report as the results window, or the results as
// JSON; and, as subcommands, every analysis of the catalogue and the batch.
// The eight values without a subcommand are the catalogue's dissociation
// entry: the same checks, report and JSON keys as "tarvelin-cli dissociation".
//
//   tarvelin-cli [--combined] [--json] MEAN_X SD_X MEAN_Y SD_Y R N SCORE_X SCORE_Y
//   tarvelin-cli ANALYSIS [OPTIONS] VALUES...   (dissociation, deficit, difference, ...)
//   tarvelin-cli batch FILE [OPTIONS]
//   tarvelin-cli case show FILE | case export FILE --format csv
//   tarvelin-cli help | --help | -h,  tarvelin-cli --version | -V
//
// Exit status: 0 done, 1 the analysis raised an error, 2 a bad value or a
// usage error.
#include <CLI/CLI.hpp>
#include <algorithm>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/help_width.h"
#include "batch_command.h"
#include "case_command.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue_command.h"
#include "distributed/exit_status.h"
#include "entry_command.h"
#include "escaped_failure.h"
#include "input_checks/worksheet_texts.h"
#include "merge_command.h"
#include "option_split.h"
#include "parse_error_words.h"
#include "power_spelling.h"
#include "file_io/report_line_ends.h"
#include "catalogue/result_json.h"
#include "result_keys.h"
#include "slurm_command.h"
#include "tarvelin_version.h"
#include "utf8_arguments.h"

namespace {


// The prefix of every error message, as the batch's messages have one.
constexpr const char* MessagePrefix = "tarvelin-cli: ";

// A message of the checks or the analysis for the terminal, after the
// prefix: each carriage return, a line break in the worksheet's message
// boxes, becomes a newline.
void PrintMessage(const std::string& message) {
    std::string text = message;
    for (char& c : text) {
        if (c == '\r') {
            c = '\n';
        }
    }
    std::cerr << MessagePrefix << text << '\n';
}

// The subcommands for the main help: each analysis of the catalogue with its
// title, then power and sample size and the batch.
std::string SubcommandsHelp() {
    std::string text = "Subcommands (tarvelin-cli SUBCOMMAND --help tells more):\n";
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        std::string name = entry.Name;
        // A name too long for the column keeps every letter and one space.
        name.resize(std::max<std::size_t>(14, name.size() + 1), ' ');
        text += "  " + name + entry.Title + "\n";
    }
    text += "  power         power-deficit or power-difference by the test's name:\n"
            "                tarvelin-cli power TEST [--n N | --power P] ...\n";
    text += "  batch         Many cases from a CSV file: tarvelin-cli batch FILE [--combined]\n"
            "                [--format csv|json|report] [-j N] [-o OUT] [--shard I/N|slurm]\n";
    text += "  merge         The parts of a sharded batch, power run or study put together:\n"
            "                tarvelin-cli merge PARTS... [-o OUT]\n";
    text += "  slurm         A batch, a power run or a study as a Slurm job array, merged:\n"
            "                tarvelin-cli slurm batch|power|study ARGS... --tasks N -o OUT\n"
            "                [--submit]\n";
    text += "  case          A case file of the desktop program, its reports or a table:\n"
            "                tarvelin-cli case show FILE | case export FILE --format csv\n";
    return text;
}

int RunCaseCommand(int argc, char** argv) {
    CLI::App app{"Bayesian criteria for dissociations in single-case studies: tests one "
                 "patient's scores on tasks X and Y against a control sample and prints the "
                 "report.",
                 "tarvelin-cli"};
    app.formatter(std::make_shared<TFittedFormatter>());
    bool combined = false;
    bool json = false;
    std::vector<std::string> texts;
    app.add_flag("--combined", combined,
                 "Apply the combined Bayesian / frequentist criteria (default: Bayesian)");
    std::string format;
    app.add_option("--format", format,
                   "What to print: the report, or the results as one JSON object (default "
                   "report)")
        ->check(CLI::IsMember({"report", "json"}))
        ->option_text("report|json");
    app.add_flag("--json", json, "Print the results as one JSON object instead of the report");
    app.add_option("values", texts,
                   "MEAN_X SD_X MEAN_Y SD_Y R N SCORE_X SCORE_Y: the control sample's means and "
                   "standard deviations on X and Y, the correlation of X and Y, the sample size, "
                   "and the patient's scores on X and Y")
        ->expected(static_cast<int>(FindAnalysis("dissociation")->Fields.size()))
        ->required();
    app.set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    app.footer("Without a subcommand: the dissociation analysis of the worksheet.\n"
               "Exit status: 0 done, 1 error in the analysis, 2 bad value or usage.\n\n" +
               SubcommandsHelp());

    try {
        // Option words go to the option parser; every other argument is one
        // of the eight values, so that negative numbers such as -3 or -.25
        // are read as values. After "--" everything is a value.
        std::vector<std::string> options;
        std::vector<std::string> values;
        std::string error;
        if (!SplitOptionsAndValues(
                argc, argv,
                {{"--combined", 0}, {"--json", 0}, {"--format", 1}, {"--help", 0}, {"-h", 0},
                 {"--version", 0}, {"-V", 0}},
                options, values, error)) {
            std::cerr << MessagePrefix << error << "\nRun with --help for more information.\n";
            return ExitBadInput;
        }
        app.parse(Cli11Order(options, values));
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << MessagePrefix << ParseErrorWords(e)
                  << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }

    // --json is the short form of --format json.
    if (json && format == "report") {
        std::cerr << MessagePrefix
                  << "--format report contradicts --json\nRun with --help for more information.\n";
        return ExitBadInput;
    }
    json = json || format == "json";

    // The dissociation entry of the catalogue, as "tarvelin-cli dissociation":
    // the same checks in field order, the same report and the same JSON.
    const TAnalysisEntry* entry = FindAnalysis("dissociation");
    TAnalysisRequest request;
    for (std::size_t field = 0; field < entry->Fields.size() && field < texts.size(); ++field) {
        request.FieldTexts[entry->Fields[field].Key] = texts[field];
    }
    request.OptionTexts["combined"] = combined ? "true" : "false";
    const TRunContext context({}, [](const std::string& text) { PrintMessage(text); }, nullptr);
    const TAnalysisOutcome outcome = RunAnalysis(*entry, request, context);
    switch (outcome.Status) {
    case TOutcomeStatus::BadInput:
        PrintMessage(outcome.Message);
        return ExitBadInput;
    case TOutcomeStatus::AnalysisError:
    case TOutcomeStatus::Cancelled:
        PrintMessage(outcome.Message);
        return ExitAnalysisError;
    case TOutcomeStatus::Done:
        break;
    }

    if (json) {
        std::cout << ResultValuesJsonText(outcome.Values);
        return 0;
    }
    std::cout << ReportText(outcome.ReportLines);
    return 0;
}

// True when the arguments after the subcommand ask for covariates.
bool AsksForCovariates(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            return false;
        }
        if (arg == "--covariate" || arg == "--covariate-column" || arg == "--correlations" ||
            arg.substr(0, 15) == "--correlations=") {
            return true;
        }
    }
    return false;
}

// Whether word is meant as a subcommand's name rather than the first of the
// eight values: it begins with a letter and is no number ("inf", "nan").
bool LooksLikeAName(std::string_view word) {
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word.front())))
        return false;
    std::string lower(word);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower != "inf" && lower != "infinity" && lower != "nan";
}

// A first word that names no subcommand, with the nearest one.
int RefuseSubcommand(const std::string& word) {
    std::vector<std::string> names = {"batch", "case", "power", "merge", "slurm", "help"};
    for (const TAnalysisEntry& entry : AnalysisCatalogue())
        names.push_back(entry.Name);
    const std::string nearest = NearestWord(word, names);
    std::cerr << MessagePrefix << "\"" << word << "\" is no subcommand"
              << (nearest.empty() ? std::string() : "; did you mean \"" + nearest + "\"?")
              << "\nRun tarvelin-cli help for the list of subcommands.\n";
    return ExitBadInput;
}

// Runs the command the arguments name.
int RunCommand(int argc, char** argv) {
    // Subcommands are dispatched here, before the case's own arguments are read.
    if (argc > 1) {
        const std::string_view first = argv[1];
        if (first == "batch") {
            return RunBatchCommand(argc - 1, argv + 1);
        }
        if (first == "case") {
            return RunCaseFileCommand(argc - 1, argv + 1);
        }
        if (first == "power") {
            return RunPowerSpelling(argc - 1, argv + 1);
        }
        if (first == "merge") {
            return RunMergeCommand(argc - 1, argv + 1);
        }
        if (first == "slurm") {
            return RunSlurmCommand(argc - 1, argv + 1);
        }
        // Not in the help: prints the keys of every entry's JSON for the README.
        if (first == "json-keys") {
            std::cout << ResultKeysMarkdown();
            return 0;
        }
        if (first == "help") {
            // "help ANALYSIS" is "ANALYSIS --help"; "help" alone the main help.
            const TAnalysisEntry* entry = argc > 2 ? FindAnalysis(argv[2]) : nullptr;
            char help[] = "--help";
            if (entry != nullptr) {
                char* help_argv[] = {argv[2], help, nullptr};
                return RunCatalogueCommand(*entry, 2, help_argv);
            }
            if (argc > 2 && std::string_view(argv[2]) == "power") {
                char* help_argv[] = {argv[2], help, nullptr};
                return RunPowerSpelling(2, help_argv);
            }
            char program[] = "tarvelin-cli";
            char* help_argv[] = {program, help, nullptr};
            return RunCaseCommand(2, help_argv);
        }
        // The tests with covariates are entries of their own; `deficit
        // --covariate ...` and `difference --covariate ...` stay their
        // spellings (the deficit test with covariates is always Bayesian, so
        // --bayesian is dropped).
        if ((first == "deficit" || first == "difference") && AsksForCovariates(argc - 1, argv + 1)) {
            std::vector<char*> args;
            for (int i = 1; i < argc; ++i) {
                if (std::string_view(argv[i]) != "--bayesian" || first != "deficit") {
                    args.push_back(argv[i]);
                }
            }
            args.push_back(nullptr);
            return RunCatalogueCommand(
                *FindAnalysis(std::string(first) + "-covariates"),
                static_cast<int>(args.size() - 1), args.data(), std::string(first));
        }
        if (const TAnalysisEntry* entry = FindAnalysis(std::string(first))) {
            return RunEntryCommand(*entry, argc - 1, argv + 1);
        }
        if (LooksLikeAName(first)) {
            return RefuseSubcommand(std::string(first));
        }
    }
    return RunCaseCommand(argc, argv);
}

// True when everything written to standard output reached it.
bool OutputWritten() {
    std::cout.flush();
    const bool stream_failed = std::cout.fail();
    return std::fflush(stdout) == 0 && !std::ferror(stdout) && !stream_failed;
}

} // namespace

int main(int argc, char** argv) {
    UseBinaryStandardStreams();
    // From here on every argument is UTF-8, on Windows too.
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> utf8_argv;
    for (std::string& argument : arguments) {
        utf8_argv.push_back(argument.data());
    }
    utf8_argv.push_back(nullptr);
    // The messages of a subcommand start with its name.
    const std::string prefix =
        arguments.size() > 1 && !arguments[1].empty() && arguments[1][0] != '-' &&
                (FindAnalysis(arguments[1]) != nullptr || arguments[1] == "batch" ||
                 arguments[1] == "case" || arguments[1] == "power" || arguments[1] == "merge" ||
                 arguments[1] == "slurm")
            ? "tarvelin-cli " + arguments[1] + ": "
            : std::string(MessagePrefix);
    const int status = RunCatchingFailures(
        prefix, [&] { return RunCommand(static_cast<int>(arguments.size()), utf8_argv.data()); });
    // A full device or a closed pipe must not pass for a result. Status 2
    // wrote nothing to standard output, or (the batch) has said so already.
    if (!OutputWritten() && status != ExitBadInput) {
        std::cerr << MessagePrefix << "the output could not be written\n";
        return ExitBadInput;
    }
    return status;
}
