#include "cli/help_width.h"
#include "cli/batch_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>
#include <thread>

#include "batch/batch_engine.h"
#include "batch/batch_output.h"
#include "catalogue/analysis_catalogue.h"
#include "cli/batch_console.h"
#include "cli/batch_entry_options.h"
#include "cli/batch_json.h"
#include "cli/batch_part.h"
#include "cli/file_checksum.h"
#include "cli/input_file.h"
#include "cli/parse_error_words.h"
#include "cli/report_line_ends.h"
#include "cli/shard_choice.h"
#include "cli/utf8_path.h"
#include "file_io/interrupted_output.h"
#include "file_io/safe_output.h"
#include "file_io/same_file.h"
#include "tarvelin_version.h"

namespace {

constexpr int MaxJobs = 1024;

// Passes the rows on to the chosen output and tells on standard error what the
// output cannot hold: the warnings of an analysis, and, in report form, why a
// row has no report.
class TDiagnosedOutput : public TBatchOutput {
public:
    TDiagnosedOutput(TBatchOutput& output, TBatchConsole& console, bool errors_on_console,
                     const std::ostream& stream)
        : output_(output), console_(console), errors_on_console_(errors_on_console),
          stream_(stream) {}
    void Begin(const TBatchLayout& layout) override { output_.Begin(layout); }
    void Row(const TBatchCase& row) override {
        const std::string where = "tarvelin-cli batch: line " + std::to_string(row.Line) + ": ";
        for (const auto& warning : row.Warnings)
            console_.Diagnostic(where + OneLineMessage(warning));
        if (errors_on_console_ && !row.Analysed)
            console_.Diagnostic(where + OneLineMessage(row.Error));
        output_.Row(row);
    }
    void End() override { output_.End(); }
    bool Failed() const override { return stream_.fail() || output_.Failed(); }

private:
    TBatchOutput& output_;
    TBatchConsole& console_;
    bool errors_on_console_;
    const std::ostream& stream_; // the stream the output writes to
};

// Ends the program for a signal that arrived: every row written so far is
// whole, and goes out; a temporary file is removed.
[[noreturn]] void EndForSignal(int signal_number, std::ostream& out, TSafeOutput& output_file) {
    out.flush();
    output_file.Abandon();
    std::_Exit(128 + signal_number);
}

std::uint64_t InputSize(const std::string& file) {
    std::error_code error;
    const auto path =
        file == "-" ? std::filesystem::path("/dev/stdin") : PathFromUtf8(file);
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

int RunBatchCommand(int argc, char** argv) {
    CLI::App app{"Analyses many cases from a CSV file, one case per row, and writes one result per "
                 "row in the order of the file.",
                 "tarvelin-cli batch"};
    app.formatter(std::make_shared<TFittedFormatter>());
    app.set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    std::string file;
    bool combined = false;
    std::string format = "csv";
    int jobs = 0;
    std::string output_file;
    app.add_option("FILE", file,
                   "CSV file with the columns ControlMeanX, ControlSdX, ControlMeanY, ControlSdY, "
                   "ControlCorrelation, ControlN, PatientX, PatientY, and optionally Option "
                   "(bayesian or combined) and Id (with --analysis: that entry's columns, see "
                   "below); - reads standard input")
        ->required();
    // Another entry than the dissociation brings its own options, which CLI11
    // must know before it parses.
    std::string analysis = AnalysisArgument(argc, argv);
    const TAnalysisEntry* entry = nullptr;
    if (!analysis.empty()) {
        entry = FindAnalysis(analysis);
        if (entry == nullptr || !BatchRunsEntry(*entry)) {
            std::string names;
            for (const TAnalysisEntry& known : AnalysisCatalogue())
                if (BatchRunsEntry(known))
                    names += (names.empty() ? "" : ", ") + known.Name;
            std::cerr << "tarvelin-cli batch: --analysis: \"" << analysis
                      << "\" is not an analysis a batch runs; it runs " << names << '\n';
            return 2;
        }
    }
    app.add_option("--analysis", analysis,
                   "The catalogue entry every row runs (default dissociation); its options, "
                   "--value, matrices and --controls apply to every row (see below)")
        ->option_text("NAME");
    std::unique_ptr<TBatchEntryOptions> entry_options;
    if (entry != nullptr) {
        entry_options = std::make_unique<TBatchEntryOptions>(*entry);
        entry_options->Add(app);
    }
    app.add_flag("--combined", combined,
                 "Apply the combined Bayesian / frequentist criteria to rows without an Option");
    app.add_option("--format", format, "Output format")
        ->check(CLI::IsMember({"csv", "json", "report"}))
        ->capture_default_str();
    std::string delimiter = "auto";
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
    std::string decimal = "auto";
    app.add_option("--decimal", decimal,
                   "Decimal mark of the numbers in FILE and the other CSV files: '.' or ','; "
                   "auto takes ',' with the ';' separator, else '.'")
        ->check(CLI::IsMember({"auto", ".", ","}))
        ->capture_default_str();
    app.add_option("-o,--output", output_file,
                   "Write to this file instead of standard output (-: standard output)");
    std::string shard_text;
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tarvelin-cli batch: " << ParseErrorWords(e)
                  << "\nRun with --help for more information.\n";
        return 2;
    }
    if (output_file == "-") {
        output_file.clear(); // standard output, as for every command
    }

    TCsvFormat table_format;
    {
        std::string error;
        if (!TableFormatFromNames(delimiter, decimal, table_format, error)) {
            std::cerr << "tarvelin-cli batch: " << error
                      << "\nRun with --help for more information.\n";
            return 2;
        }
    }
    auto plan = std::make_shared<TBatchPlan>();
    plan->Given.TableFormat = table_format;
    std::vector<std::string> plan_command;
    std::vector<std::string> plan_files;
    if (entry_options != nullptr) {
        std::string error;
        if (combined && entry->Name != BatchAnalysis) {
            std::cerr << "tarvelin-cli batch: --combined belongs to the dissociation; "
                      << entry->Name << " takes its own options\n";
            return 2;
        }
        if (!entry_options->Build(app, *plan, plan_command, plan_files, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return 2;
        }
        // A controls file that cannot give its summaries is refused once,
        // before any row, rather than on every row.
        const TRefusal controls = CheckControlData(*entry, plan->Given);
        if (controls.Refused()) {
            std::cerr << "tarvelin-cli batch: " << controls.Message << '\n';
            return 2;
        }
        // The dissociation with every value a column is the batch without
        // --analysis, parts included.
        if (entry->Name == BatchAnalysis && plan->Values.empty()) {
            entry_options.reset();
            plan_command.clear();
        }
    }

    // The output must not replace what the batch reads.
    std::vector<std::string> inputs = plan_files;
    if (file != "-")
        inputs.insert(inputs.begin(), file);
    if (const std::string* input = InputAtOutput(output_file, inputs)) {
        std::cerr << "tarvelin-cli batch: -o " << output_file << " is the input " << *input
                  << ", which the output would replace: write the output to another file\n";
        return 2;
    }

    TShardChoice shard;
    TPartHeader part_header;
    if (!shard_text.empty()) {
        std::string error;
        if (!ParseShardChoice(shard_text, [](const char* name) { return std::getenv(name); },
                            shard, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return 2;
        }
        if (file == "-") {
            std::cerr << "tarvelin-cli batch: --shard needs the cases in a file, which every "
                         "shard reads, not standard input\n";
            return 2;
        }
        // What ties the parts together: the command without the shard, the
        // output's name and the threads, and the input's checksum.
        std::string checksum;
        if (!FileChecksum(file, checksum, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return 2;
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
                return 2;
            }
            part_header.Inputs.emplace_back(input, checksum);
        }
    }

    TBoundedInput file_stream;
    if (file != "-") {
        std::string error;
        if (!OpenInputFile(file, EInputKind::BatchCases, file_stream, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return 2;
        }
    } else {
        file_stream.OpenStandardInput(EInputKind::BatchCases);
    }
    std::istream& in = file_stream.Stream();

    // A file is written beside the target and replaces it only once the batch
    // is complete: an existing file (even the input itself) is never left
    // truncated or half written, see TSafeOutput.
    CatchInterrupts(true);
    TSafeOutput output_file_stream;
    if (!output_file.empty()) {
        std::string error;
        if (!output_file_stream.Open(output_file, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return 2;
        }
    }
    std::ostream& out = output_file.empty() ? std::cout : output_file_stream.Stream();

    // Reports end their lines as the platform's text files do.
    TReportStream report_stream(out);
    std::ostream& report_out = report_stream.Stream();

    std::unique_ptr<TBatchOutput> output;
    TPartBatchOutput* part = nullptr;
    if (!shard_text.empty()) {
        auto part_output = std::make_unique<TPartBatchOutput>(out, part_header, format);
        part = part_output.get();
        output = std::move(part_output);
    } else if (format == "json")
        output = std::make_unique<TJsonBatchOutput>(out);
    else if (format == "report")
        output = std::make_unique<TReportBatchOutput>(report_out);
    else
        output = std::make_unique<TCsvBatchOutput>(out);

    TBatchConsole console(std::cerr, ChooseBarStyle(output_file.empty()), InputSize(file));
    TDiagnosedOutput diagnosed(*output, console, format == "report", report_out);
    TBatchSettings settings;
    settings.DefaultCombined = combined;
    if (entry_options != nullptr)
        settings.Plan = plan;
    settings.Delimiter = table_format.Delimiter;
    settings.Decimal = table_format.Decimal;
    settings.ShardIndex = static_cast<std::size_t>(shard.Index - 1);
    settings.ShardCount = static_cast<std::size_t>(shard.Count);
    settings.Threads = jobs > 0 ? jobs : DefaultThreadCount();
    settings.Progress = [&console, &output_file_stream, &report_out](std::size_t rows,
                                                                     std::uint64_t bytes) {
        if (const int signal_number = PendingInterrupt())
            EndForSignal(signal_number, report_out, output_file_stream);
        console.Progress(rows, bytes);
    };
    TBatchSummary summary;
    try {
        summary = RunBatch(in, settings, diagnosed);
    } catch (const std::exception& e) {
        // Nothing the reader or an output raises may end the program with
        // its temporary file left behind.
        summary.FileError = std::string("cannot be read: ") + e.what();
    }
    console.Finish();
    if (const int signal_number = PendingInterrupt())
        EndForSignal(signal_number, report_out, output_file_stream);
    if (!report_out)
        out.setstate(std::ios::badbit);
    if (summary.OutputFailed) {
        // A full disk or a closed pipe: nothing more can be written, and
        // analysing on would only cost time.
        std::cerr << "tarvelin-cli batch: "
                  << (output_file.empty() ? "the output could not be written"
                                          : output_file_stream.AbandonFailed())
                  << '\n';
        return 2;
    }

    if (file == "-" && std::ferror(stdin)) {
        // Standard input's read error looks like its end to the reader.
        summary.FileError = "the input could not be read";
    }
    if (!summary.FileError.empty()) {
        // The output is incomplete: the target stays as it was. Rows already
        // written to standard output (or a device) stay written.
        output_file_stream.Abandon();
        std::cout.flush();
        std::cerr << "tarvelin-cli batch: " << (file == "-" ? "standard input" : file) << ": "
                  << summary.FileError << '\n';
        return 2;
    }
    if (part != nullptr) {
        part->Finish(summary.RowsRead);
        if (!out) {
            std::cerr << "tarvelin-cli batch: "
                      << (output_file.empty() ? "the output could not be written"
                                              : output_file_stream.AbandonFailed())
                      << '\n';
            return 2;
        }
    }
    if (!output_file.empty()) {
        // Windows replaces no file that is still open, and the input may be
        // the target itself: the input is closed first.
        file_stream.Close();
        std::string error;
        if (!output_file_stream.Commit(error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return 2;
        }
    } else if (!out.flush()) {
        std::cerr << "tarvelin-cli batch: the output could not be written\n";
        return 2;
    }
    return summary.ErrorRows > 0 ? 1 : 0;
}
