#include "cli/batch_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_case.h"
#include "batch_driver/batch_drive.h"
#include "catalogue/analysis_catalogue.h"
#include "cli/batch_entry_options.h"
#include "cli/help_width.h"
#include "cli/parse_error_words.h"
#include "distributed/exit_status.h"
#include "distributed/file_checksum.h"
#include "distributed/shard_choice.h"
#include "file_io/same_file.h"
#include "tarvelin_version.h"

namespace {

constexpr int MaxJobs = 1024;

// The batch's arguments as its options read them.
struct TBatchArguments {
    std::string File;
    bool Combined = false;
    std::string Format = "csv";
    int Jobs = 0;
    std::string OutputFile;
    std::string Analysis;
    std::string Delimiter = "auto";
    std::string Decimal = "auto";
    std::string ShardText;
};

// The entry named by --analysis (nullptr: none given). Another entry than
// the dissociation brings its own options, which CLI11 must know before it
// parses. False, with the message printed, when the name is not an entry a
// batch runs.
bool FindBatchEntry(int argc, char** argv, std::string& analysis, const TAnalysisEntry*& entry) {
    analysis = AnalysisArgument(argc, argv);
    entry = nullptr;
    if (!analysis.empty()) {
        entry = FindAnalysis(analysis);
        if (entry == nullptr || !BatchRunsEntry(*entry)) {
            std::string names;
            for (const TAnalysisEntry& known : AnalysisCatalogue())
                if (BatchRunsEntry(known))
                    names += (names.empty() ? "" : ", ") + known.Name;
            std::cerr << "tarvelin-cli batch: --analysis: \"" << analysis
                      << "\" is not an analysis a batch runs; it runs " << names << '\n';
            return false;
        }
    }
    return true;
}

// The batch's options, the entry's among them, in the order the help shows
// them.
void AddBatchOptions(CLI::App& app, TBatchArguments& arguments, const TAnalysisEntry* entry,
                     std::unique_ptr<TBatchEntryOptions>& entry_options) {
    std::string& file = arguments.File;
    bool& combined = arguments.Combined;
    std::string& format = arguments.Format;
    int& jobs = arguments.Jobs;
    std::string& output_file = arguments.OutputFile;
    std::string& analysis = arguments.Analysis;
    app.add_option("FILE", file,
                   "CSV file with the columns ControlMeanX, ControlSdX, ControlMeanY, ControlSdY, "
                   "ControlCorrelation, ControlN, PatientX, PatientY, and optionally Option "
                   "(bayesian or combined) and Id (with --analysis: that entry's columns, see "
                   "below); - reads standard input")
        ->required();
    app.add_option("--analysis", analysis,
                   "The catalogue entry every row runs (default dissociation); its options, "
                   "--value, matrices and --controls apply to every row (see below)")
        ->option_text("NAME");
    if (entry != nullptr) {
        entry_options = std::make_unique<TBatchEntryOptions>(*entry);
        entry_options->Add(app);
    }
    app.add_flag("--combined", combined,
                 "Apply the combined Bayesian / frequentist criteria to rows without an Option");
    app.add_option("--format", format, "Output format")
        ->check(CLI::IsMember({"csv", "json", "report"}))
        ->capture_default_str();
    std::string& delimiter = arguments.Delimiter;
    const CLI::Validator thread_count(
            [](std::string& text) {
                // Checked on the text, so that a number of any size or form
                // gets the same message naming what was typed. More threads
                // than MaxJobs only cost memory; a thread that cannot be made
                // would end the program.
                const std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
                const std::size_t digits = text.find_first_not_of('0', start);
                const std::string number = digits == std::string::npos ? "0" : text.substr(digits);
                const bool whole = text.size() > start &&
                                   number.find_first_not_of("0123456789") == std::string::npos;
                if (!whole || number == "0" || number.size() > 4 || std::stoi(number) > MaxJobs) {
                    return "-j takes a whole number of threads from 1 to " +
                           std::to_string(MaxJobs) + "; it was given \"" + text + "\"";
                }
                return std::string();
            },
            "N>=1");
    app.add_option("-j,--threads", jobs,
                   "Number of threads (default: every CPU the program may use)")
        ->check(thread_count);
    // The old spelling of --threads, read but not shown.
    app.add_option("--jobs", jobs, "The same as --threads")->check(thread_count)->group("");
    app.add_option("--delimiter", delimiter,
                   "Field separator of FILE: ',' or ';' (with ';' the values may have a decimal "
                   "comma); auto takes ';' when the header holds a ';' and no ','")
        ->check(CLI::IsMember({"auto", ",", ";"}))
        ->capture_default_str();
    std::string& decimal = arguments.Decimal;
    app.add_option("--decimal", decimal,
                   "Decimal mark of the numbers in FILE and the other CSV files: '.' or ','; "
                   "auto takes ',' with the ';' separator, else '.'")
        ->check(CLI::IsMember({"auto", ".", ","}))
        ->capture_default_str();
    app.add_option("-o,--output", output_file,
                   "Write to this file instead of standard output (-: standard output)");
    std::string& shard_text = arguments.ShardText;
    app.add_option("--shard", shard_text,
                   "Analyse only shard I of N (rows I, I+N, I+2N, ... counted from 1) and write "
                   "a part file for tarvelin-cli merge instead of the results; 'slurm' takes I "
                   "and N from the Slurm job array's task")
        ->option_text("I/N|slurm");
    app.footer(BatchColumnsHelp() +
               "\nExample:\n  tarvelin-cli batch --analysis deficit --value ControlMean=100 "
               "--value ControlSd=15 --value ControlN=28 patients.csv\n  (patients.csv: the "
               "columns Id,PatientScore)\n\n"
               "Exit status: 0 every row analysed, 1 some rows carry an error, 2 the file could "
               "not be read, or a usage error.");
}

// The table's format and the plan of the entry every row runs, from the
// parsed options; false, with the message printed, when they do not fit.
bool BuildBatchPlan(const CLI::App& app, const TBatchArguments& arguments,
                    const TAnalysisEntry* entry,
                    std::unique_ptr<TBatchEntryOptions>& entry_options, TBatchPlan& plan_given,
                    TCsvFormat& table_format, std::vector<std::string>& plan_command,
                    std::vector<std::string>& plan_files) {
    const std::string& delimiter = arguments.Delimiter;
    const std::string& decimal = arguments.Decimal;
    const bool combined = arguments.Combined;
    TBatchPlan* const plan = &plan_given;
    {
        std::string error;
        if (!TableFormatFromNames(delimiter, decimal, table_format, error)) {
            std::cerr << "tarvelin-cli batch: " << error
                      << "\nRun with --help for more information.\n";
            return false;
        }
    }
    plan->Given.TableFormat = table_format;
    if (entry_options != nullptr) {
        std::string error;
        if (combined && entry->Name != BatchAnalysis) {
            std::cerr << "tarvelin-cli batch: --combined belongs to the dissociation; "
                      << entry->Name << " takes its own options\n";
            return false;
        }
        if (!entry_options->Build(app, *plan, plan_command, plan_files, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return false;
        }
        // A controls file that cannot give its summaries is refused once,
        // before any row, rather than on every row.
        const TRefusal controls = CheckControlData(*entry, plan->Given);
        if (controls.Refused()) {
            std::cerr << "tarvelin-cli batch: " << controls.Message << '\n';
            return false;
        }
        // The dissociation with every value a column is the batch without
        // --analysis, parts included.
        if (entry->Name == BatchAnalysis && plan->Values.empty()) {
            entry_options.reset();
            plan_command.clear();
        }
    }
    return true;
}

// Whether the output is none of the files the batch reads; false, with the
// message printed, when it would replace one.
bool OutputReplacesNoInput(const std::string& file, const std::string& output_file,
                           const std::vector<std::string>& plan_files) {
    // The output must not replace what the batch reads.
    std::vector<std::string> inputs = plan_files;
    if (file != "-")
        inputs.insert(inputs.begin(), file);
    if (const std::string* input = InputAtOutput(output_file, inputs)) {
        std::cerr << "tarvelin-cli batch: -o " << output_file << " is the input " << *input
                  << ", which the output would replace: write the output to another file\n";
        return false;
    }
    return true;
}

// For --shard: the shard chosen and the header of its part, which ties the
// parts together; false, with the message printed, when the shard or a file
// cannot be read.
bool ShardPartHeader(const TBatchArguments& arguments,
                     const std::vector<std::string>& plan_command,
                     const std::vector<std::string>& plan_files, TShardChoice& shard,
                     TPartHeader& part_header) {
    const std::string& shard_text = arguments.ShardText;
    const std::string& file = arguments.File;
    const std::string& format = arguments.Format;
    const std::string& delimiter = arguments.Delimiter;
    const std::string& decimal = arguments.Decimal;
    const bool combined = arguments.Combined;
    if (!shard_text.empty()) {
        std::string error;
        if (!ParseShardChoice(shard_text, [](const char* name) { return std::getenv(name); },
                            shard, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return false;
        }
        if (file == "-") {
            std::cerr << "tarvelin-cli batch: --shard needs the cases in a file, which every "
                         "shard reads, not standard input\n";
            return false;
        }
        // What ties the parts together: the command without the shard, the
        // output's name and the threads, and the input's checksum.
        std::string checksum;
        if (!FileChecksum(file, checksum, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return false;
        }
        part_header.Kind = "batch";
        part_header.Version = TARVELIN_VERSION;
        part_header.Index = shard.Index;
        part_header.Count = shard.Count;
        part_header.Command = {"batch", file, "--format", format, "--delimiter", delimiter};
        if (decimal != "auto") {
            part_header.Command.emplace_back("--decimal");
            part_header.Command.emplace_back(decimal);
        }
        if (combined)
            part_header.Command.emplace_back("--combined");
        part_header.Inputs = {{file, checksum}};
        part_header.Command.insert(part_header.Command.end(), plan_command.begin(),
                                   plan_command.end());
        for (const std::string& input : plan_files) {
            if (!FileChecksum(input, checksum, error)) {
                std::cerr << "tarvelin-cli batch: " << error << '\n';
                return false;
            }
            part_header.Inputs.emplace_back(input, checksum);
        }
    }
    return true;
}

} // namespace

int RunBatchCommand(int argc, char** argv) {
    CLI::App app{"Analyses many cases from a CSV file, one case per row, and writes one result per "
                 "row in the order of the file.",
                 "tarvelin-cli batch"};
    app.formatter(std::make_shared<TFittedFormatter>());
    app.set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    TBatchArguments arguments;
    const TAnalysisEntry* entry = nullptr;
    if (!FindBatchEntry(argc, argv, arguments.Analysis, entry))
        return ExitBadInput;
    std::unique_ptr<TBatchEntryOptions> entry_options;
    AddBatchOptions(app, arguments, entry, entry_options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tarvelin-cli batch: " << ParseErrorWords(e)
                  << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }
    if (arguments.OutputFile == "-") {
        arguments.OutputFile.clear(); // standard output, as for every command
    }

    auto plan = std::make_shared<TBatchPlan>();
    TCsvFormat table_format;
    std::vector<std::string> plan_command;
    std::vector<std::string> plan_files;
    if (!BuildBatchPlan(app, arguments, entry, entry_options, *plan, table_format, plan_command,
                        plan_files))
        return ExitBadInput;
    if (!OutputReplacesNoInput(arguments.File, arguments.OutputFile, plan_files))
        return ExitBadInput;
    TShardChoice shard;
    TPartHeader part_header;
    if (!ShardPartHeader(arguments, plan_command, plan_files, shard, part_header))
        return ExitBadInput;

    TBatchRun run;
    run.File = arguments.File;
    run.OutputFile = arguments.OutputFile;
    run.Format = arguments.Format;
    run.Combined = arguments.Combined;
    run.Jobs = arguments.Jobs;
    run.TableFormat = table_format;
    if (entry_options != nullptr)
        run.Plan = plan;
    run.Sharded = !arguments.ShardText.empty();
    run.Shard = shard;
    run.PartHeader = part_header;
    return DriveBatch(run);
}
