#include "batch_driver/batch_drive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "batch/batch_engine.h"
#include "batch/batch_output.h"
#include "batch_driver/batch_console.h"
#include "batch_driver/batch_json.h"
#include "distributed/batch_part.h"
#include "distributed/exit_status.h"
#include "file_io/input_file.h"
#include "file_io/interrupted_output.h"
#include "file_io/report_line_ends.h"
#include "file_io/safe_output.h"
#include "file_io/utf8_path.h"

namespace {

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

int DriveBatch(const TBatchRun& run) {
    const std::string& file = run.File;
    const std::string& output_file = run.OutputFile;
    const std::string& format = run.Format;
    TBoundedInput file_stream;
    if (file != "-") {
        std::string error;
        if (!OpenInputFile(file, EInputKind::BatchCases, file_stream, error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return ExitBadInput;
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
            return ExitBadInput;
        }
    }
    std::ostream& out = output_file.empty() ? std::cout : output_file_stream.Stream();

    // Reports end their lines as the platform's text files do.
    TReportStream report_stream(out);
    std::ostream& report_out = report_stream.Stream();

    std::unique_ptr<TBatchOutput> output;
    TPartBatchOutput* part = nullptr;
    if (run.Sharded) {
        auto part_output = std::make_unique<TPartBatchOutput>(out, run.PartHeader, format);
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
    settings.DefaultCombined = run.Combined;
    settings.Plan = run.Plan;
    settings.Delimiter = run.TableFormat.Delimiter;
    settings.Decimal = run.TableFormat.Decimal;
    settings.ShardIndex = static_cast<std::size_t>(run.Shard.Index - 1);
    settings.ShardCount = static_cast<std::size_t>(run.Shard.Count);
    settings.Threads = run.Jobs > 0 ? run.Jobs : DefaultThreadCount();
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
        return ExitBadInput;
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
        return ExitBadInput;
    }
    if (part != nullptr) {
        part->Finish(summary.RowsRead);
        if (!out) {
            std::cerr << "tarvelin-cli batch: "
                      << (output_file.empty() ? "the output could not be written"
                                              : output_file_stream.AbandonFailed())
                      << '\n';
            return ExitBadInput;
        }
    }
    if (!output_file.empty()) {
        // Windows replaces no file that is still open, and the input may be
        // the target itself: the input is closed first.
        file_stream.Close();
        std::string error;
        if (!output_file_stream.Commit(error)) {
            std::cerr << "tarvelin-cli batch: " << error << '\n';
            return ExitBadInput;
        }
    } else if (!out.flush()) {
        std::cerr << "tarvelin-cli batch: the output could not be written\n";
        return ExitBadInput;
    }
    return summary.ErrorRows > 0 ? ExitAnalysisError : ExitDone;
}
